// The kind that answers command 13: the bubbles behind single gate sectors.
#pragma once

#include <string>
#include <vector>

#include "report/kinds.h"
#include "report/write.h"

namespace warpnav {

std::vector<Record> bubbleskind(ReportInput& in);
// The same results as writejson writes them into a document, without records.
JsonWriter bubblesjson(ReportInput& in);
// --max below --min, or above the universe's size.
std::string bubblescheck(const Record& query, int sectors);

}  // namespace warpnav
