// The kind table and the query's accessors.
#include "report/kinds.h"

#include "report/bubblekind.h"
#include "report/listings.h"
#include "report/searches.h"
#include "report/trips.h"

namespace warpnav {

// Builds the table on the first call and hands out the same one afterwards. It is const and
// static, so the pointers findkind returns, and those the parser keeps to a row's options, stay
// valid until the program ends. The rows fill Kind by position: a later member is reached only by
// writing out the ones before it, as the bubbles row does with false, nullptr, nullptr ahead of
// bubblesjson. An option whose value name is nullptr is shown without a value in the usage line,
// which suits the flags. A row that leaves the tail out gets Kind's defaults.
const std::vector<Kind>& kinds() {
  // One row a kind: name, command, about, options, table columns, function (then its check and
  // whether it looks at the skipped lines).
  // clang-format off
  static const std::vector<Kind> table = {
      {"sector", "1", "one sector's report: port, warps out and in, notes",
       {{"sector", "S", OptionType::sector, true, "the sector to report on"}},
       {"sector", "explored", "warps", "incoming", "port.class", "port.fuelore.buys",
        "port.fuelore.quantity", "port.fuelore.percent", "port.organics.buys",
        "port.organics.quantity", "port.organics.percent", "port.equipment.buys",
        "port.equipment.quantity", "port.equipment.percent", "notes"},
       sectorkind},
      {"pockets", "2", "dead ends with one warp in and one out, with their depth", {},
       {"sector", "depth", "class"}, pocketskind},
      {"oneway", "3", "warps that do not lead back", {}, {"from", "to"}, onewaykind},
      {"routes", "4", "pairs of adjacent ports that trade goods both ways",
       {{"percent", "P", OptionType::number, true, "the minimum trade percentage, 0 to 100"},
        {"volume", "V", OptionType::number, true, "the minimum trade volume"},
        {"from", "S", OptionType::sector, false,
         "the sector each route's distance is counted from (none: no distances)"}},
       {"a", "b", "aclass", "bclass", "toa", "tob", "distance"}, routeskind, routescheck},
      {"classes", "5", "the ports of one class",
       {{"class", "C", OptionType::word, true,
         "a class number 1-8 or a pattern such as BBS, read as command 5 reads it"}},
       {"sector", "class"}, classeskind, classescheck},
      {"homes", "6", "possible home sectors and their distances to Terra and noted sectors",
       {{"distance", "D", OptionType::number, true, "the largest distance to allow, in warps"}},
       {"sector", "incoming", "warps", "terra", "class0", "starport", "class"}, homeskind},
      {"course", "7", "the shortest course between two sectors, at most 20 warps",
       {{"from", "A", OptionType::sector, true, "the sector the course starts from"},
        {"to", "B", OptionType::sector, true, "the sector it ends at"}},
       {"distance", "path"}, coursekind},
      {"nearest", "9", "the nearest ports, pockets or unexplored sectors around a sector",
       {{"kind", "K", OptionType::word, true, "what to look for", "port pocket unexplored"},
        {"from", "S", OptionType::sector, true, "the sector to search from"},
        {"distance", "D", OptionType::number, true, "how many warps to search"}},
       {"sector", "distance", "class"}, nearestkind},
      {"rob", "10", "groups of adjacent ports that buy equipment", {}, {"sectors"}, robkind},
      {"trip", "14",
       "the shortest trip through stops, around avoided sectors",
       {{"from", "A", OptionType::sector, true, "the explored sector the trip starts from"},
        {"to", "B", OptionType::sector, true, "the sector it ends at"},
        {"via", "S,S...", OptionType::word, false,
         "the stops, at most 16, separated by commas or blanks"},
        {"best-order", nullptr, OptionType::flag, false,
         "visit the stops in the order that makes the trip shortest"},
        {"avoid", "S,S...", OptionType::word, false, "sectors no course enters"},
        {"alternatives", "K", OptionType::number, false,
         "at most K other trips as short, 0 to 100 (default 3)"}},
       {"distance", "count", "order", "given", "path", "alternatives", "nocourse"}, tripkind,
       tripcheck, false, tripcheckloaded},
      {"distances", "new",
       "the sectors a course reaches from a sector (or that reach it)",
       {{"from", "S", OptionType::sector, true, "the sector the distances are counted from"},
        {"reverse", nullptr, OptionType::flag, false,
         "the sectors from which a course reaches S instead"},
        {"avoid", "S,S...", OptionType::word, false, "sectors no course enters"}},
       {"sector", "distance"}, distanceskind, distancescheck},
      {"stats", "99", "explored sectors, ports and the quality findings counted", {},
       {"explored", "ports", "line", "self", "twice", "unexplored", "port", "unreachable"},
       statskind, nullptr, true},
      {"bubbles", "13", "groups of sectors behind a single gate sector",
       {{"min", "A", OptionType::number, false,
         "the smallest bubble, in sectors without the gate (0 or absent: 2)"},
        {"max", "B", OptionType::number, false,
         "the largest (0 or absent: 100, or the universe's size when smaller)"}},
       {"gate", "size", "deepest", "depth", "sectors", "ports", "backdoors", "oneway_exits",
        "unexplored_exits"},
       bubbleskind, bubblescheck, false, nullptr, nullptr, bubblesjson},
      {"quality", "new", "lines the readers skipped, odd warps, where to explore next", {},
       {"kind", "file", "line", "sector", "sectors", "text", "reading"}, qualitykind, nullptr, true,
       nullptr, qualitytext},
  };
  // clang-format on
  return table;
}

// The name must match exactly, case included. The parser calls this with the first argument that
// is not an option, and turns null into the "unknown kind" error, so null is an ordinary answer
// here.
const Kind* findkind(std::string_view name) {
  for (const Kind& k : kinds())
    if (name == k.name) return &k;
  return nullptr;
}

// Absent and 0 give the same answer, which the kinds with optional numbers build on: bubbles
// treats 0 as "use the default". A caller that must tell the two apart asks optiongiven first. The
// parser accepts numbers up to 1000000000 and sectors up to the universe's size, so for parsed
// queries the callers' casts to int lose nothing.
long long optionnumber(const Record& query, std::string_view name) {
  // The parser overwrites the field of a repeated option, so a query it made holds one field a
  // name and this finds the last value typed.
  const Value* v = findfield(query, name);
  // get_if yields null when the value holds another type, so asking for a word or a flag as a
  // number gives 0 rather than an exception. The test of v comes first because its data is read
  // only when the field exists.
  const auto* n = v ? std::get_if<long long>(&v->data) : nullptr;
  return n ? *n : 0;
}

// Returns a copy, so the caller may keep it after the query has gone. A flag is stored as true,
// not as a string, and gives "" here; its presence is what counts, and optiongiven tells that.
std::string optionword(const Record& query, std::string_view name) {
  const Value* v = findfield(query, name);
  const auto* s = v ? std::get_if<std::string>(&v->data) : nullptr;
  // "" also stands for a word that was given empty, as in --via=, because typedvalue refuses an
  // empty word only for an option with choices.
  return s ? *s : std::string();
}

// Looks at presence alone, whatever the value: --min 0 counts as given although optionnumber
// returns 0 for it. The parser stores a flag only when it was typed, so this is the way to read
// one. It also uses this to find required options that are missing.
bool optiongiven(const Record& query, std::string_view name) {
  return findfield(query, name) != nullptr;
}

}  // namespace warpnav
