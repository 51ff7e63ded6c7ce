// The kinds that answer the searches of the menu's commands 4, 6, 9 and 10.
#pragma once

#include <string>
#include <vector>

#include "report/kinds.h"

namespace warpnav {

std::vector<Record> routeskind(ReportInput& in);
std::string routescheck(const Record& query, int sectors);
std::vector<Record> homeskind(ReportInput& in);
std::vector<Record> nearestkind(ReportInput& in);
std::vector<Record> robkind(ReportInput& in);

}  // namespace warpnav
