// The kinds that answer the listings and searches of the menu's commands 1, 2, 3, 5, 7 and 99,
// and the quality report.
#pragma once

#include <string>
#include <vector>

#include "report/kinds.h"

namespace warpnav {

std::vector<Record> sectorkind(ReportInput& in);
std::vector<Record> pocketskind(ReportInput& in);
std::vector<Record> onewaykind(ReportInput& in);
std::vector<Record> classeskind(ReportInput& in);
std::string classescheck(const Record& query, int sectors);
std::vector<Record> coursekind(ReportInput& in);
std::vector<Record> statskind(ReportInput& in);
std::vector<Record> qualitykind(ReportInput& in);
// The same results as a text table, cell by cell: what writetext makes of qualitykind's records.
TextTable qualitytext(ReportInput& in, const std::vector<std::string>& columns);

}  // namespace warpnav
