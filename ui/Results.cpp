#include "Results.h"

#include "Terminal.h"
#include "calc/report.h"
#include "calc/run.h"
#include "calc/sheet.h"

#include <cstdio>

int PrintResults(const calc::ParsedAddress &address)
{
    calc::TableSheet sheet;
    calc::WriteInputs(sheet, address);
    calc::RunCalculation(sheet);
    WriteText(stdout, calc::ResultReport(sheet));
    return std::fflush(stdout) == 0 ? 0 : 1;
}
