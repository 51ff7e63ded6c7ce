// The kinds trip and distances: command 14's trip and the distances around a sector as records.
#pragma once

#include <string>
#include <vector>

#include "report/kinds.h"

namespace warpnav {

// Command 14's trip, the stops and avoids as lists in --via and --avoid.
std::vector<Record> tripkind(ReportInput& in);
std::string tripcheck(const Record& query, int sectors);
std::string tripcheckloaded(const ReportInput& in);
// Every sector a course reaches from --from (or that reaches it), with its distance.
std::vector<Record> distanceskind(ReportInput& in);
std::string distancescheck(const Record& query, int sectors);

}  // namespace warpnav
