// Commands 1, 2, 3, 5, 7 and 99 and the quality findings as records: each calls the command's own
// function for its data.
#include "report/listings.h"

#include <charconv>
#include <iterator>

#include "report/write.h"

#include "navigation/route.h"
#include "reports/classify.h"
#include "reports/display.h"
#include "reports/pockets.h"
#include "reports/quality.h"
#include "reports/stats.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

// The sign of the quantity carries the direction: negative means the port buys. So goods(-1500,
// 80) gives buys true, quantity 1500, percent 80, and a quantity of 0 counts as not buying. The
// three records made this way nest in the port's, where columns such as port.fuelore.buys reach
// them.
Value goods(int quantity, int percent) {
  return Record{{"buys", quantity < 0},
                {"quantity", quantity < 0 ? -quantity : quantity},
                {"percent", percent}};
}

// A note's text without the line break it keeps from its file.
std::string notetext(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  // Only the end is trimmed, so "base\r\n" gives "base" while a break inside the text stays. The
  // view is copied here because the result must not depend on the note.
  return std::string(text);
}

}  // namespace

// Gives one record for every sector, explored or not; an unexplored one has explored false and an
// empty list of warps.
std::vector<Record> sectorkind(ReportInput& in) {
  const Universe& u = in.universe;
  const auto r = sectorreport(static_cast<int>(optionnumber(in.query, "sector")), u.ports.root,
                              u.warps, u.notes);
  // Stays null when the sector has no port, so the field is still present in the record.
  Value port;
  if (r.port)
    port = Record{{"class", portclass(*r.port)},
                  {"fuelore", goods(r.port->fuelore, r.port->fuelperc)},
                  {"organics", goods(r.port->organics, r.port->orgperc)},
                  {"equipment", goods(r.port->equipment, r.port->equiperc)}};
  List warps;
  // An unexplored sector has no warp record to read. In an explored one only the first countwarps
  // entries are taken.
  if (r.record)
    for (int i = 0; i < countwarps(*r.record); ++i) warps.emplace_back(r.record->warp[i]);
  List notes;
  for (const _note& note : r.notes) notes.push_back(cp437value(notetext(note.text)));
  return {Record{{"sector", r.sector},
                 {"explored", r.record != nullptr},
                 {"warps", std::move(warps)},
                 {"incoming", static_cast<int>(r.incoming.size())},
                 {"port", std::move(port)},
                 {"notes", std::move(notes)}}};
}

std::vector<Record> pocketskind(ReportInput& in) {
  std::vector<Record> results;
  // A portclass of 0 is written as null, so that it does not pass for a class number.
  for (const Pocket& p : pockets(in.universe.warps, in.universe.ports.root))
    results.push_back(Record{{"sector", p.sector},
                             {"depth", p.depth},
                             {"class", p.portclass ? Value(p.portclass) : Value()}});
  return results;
}

std::vector<Record> onewaykind(ReportInput& in) {
  std::vector<Record> results;
  for (const auto& [from, to] : onewaywarps(in.universe.warps))
    results.push_back(Record{{"from", from}, {"to", to}});
  return results;
}

std::string classescheck(const Record& query, int) {
  // A class number, or a pattern of up to three B/S letters (a good not given buys).
  const std::string c = optionword(query, "class");
  const bool number = c.size() == 1 && c[0] >= '1' && c[0] <= '8';
  // An empty word must fail here, because the loop below would not run and would leave it
  // accepted. "bs" passes as a pattern, "BBSS" is too long, and "9" is neither a number in range
  // nor a pattern.
  bool pattern = !c.empty() && c.size() <= 3;
  for (char ch : c) pattern = pattern && (ch == 'B' || ch == 'S' || ch == 'b' || ch == 's');
  if (number || pattern) return {};
  return "--class needs a class number from 1 to 8 or a pattern such as BBS, not '" + c + "'";
}

std::vector<Record> classeskind(ReportInput& in) {
  // classescheck has already refused words outside its two forms, so the reply is converted
  // without another test. The resulting number is repeated in each record, also when a pattern was
  // typed.
  const int wanted = classofreply(optionword(in.query, "class"));
  std::vector<Record> results;
  for (int s : portsofclass(in.universe.ports.root, sectorcount(in.universe.warps), wanted))
    results.push_back(Record{{"sector", s}, {"class", wanted}});
  return results;
}

std::vector<Record> coursekind(ReportInput& in) {
  const Course c = course(in.universe.warps, static_cast<int>(optionnumber(in.query, "from")),
                          static_cast<int>(optionnumber(in.query, "to")));
  // With no course there is still one record, whose distance is null, so kNoRoute never shows as
  // if it were a length.
  return {Record{{"distance", c.distance == kNoRoute ? Value() : Value(c.distance)},
                 {"path", numberlist(c.path)}}};
}

std::vector<Record> statskind(ReportInput& in) {
  int ports = 0;
  // The count comes back through the second argument, so this call must precede the record that
  // reads it.
  nports(in.universe.ports.root, ports);
  Record r{{"explored", nwarps(in.universe.warps)}, {"ports", ports}};
  const auto counts = qualitycounts(in.universe, in.skipped);
  // The finding kind's own value is the index into counts. A kind added to kFindingKinds gets a
  // field here by itself, but the stats row in kinds.cpp must name it too before it becomes a
  // table column.
  for (FindingKind kind : kFindingKinds)
    r.push_back(Field{findingname(kind), counts[static_cast<size_t>(kind)]});
  return {std::move(r)};
}

std::vector<Record> qualitykind(ReportInput& in) {
  std::vector<Record> results;
  const Findings findings = qualityfindings(in.universe, in.skipped);
  results.reserve(findings.list.size());
  for (const Finding& f : findings.list) {
    // Null for a finding that does not come from a skipped line; file, line and reading are then
    // null fields, so every record keeps the same seven names.
    const SkippedLine* line = f.line;
    // Fields moved in one by one: a braced list would copy every string and list.
    Record& r = results.emplace_back();
    r.reserve(7);
    r.push_back(Field{"kind", findingname(f.kind)});
    r.push_back(Field{"file", line ? Value(line->file) : Value()});
    r.push_back(Field{"line", line ? Value(line->line) : Value()});
    r.push_back(Field{"sector", f.sector ? Value(f.sector) : Value()});
    r.push_back(Field{"sectors", numberlist(findingsectors(findings, f))});
    r.push_back(Field{"text", findingtext(findings, f)});
    r.push_back(Field{"reading", line ? Value(line->reading) : Value()});
  }
  return results;
}

// Makes the text table without records, while CSV and JSON still go through qualitykind. Both must
// agree on every value and on which ones are null. Column names are resolved once, before the
// rows, so that each cell costs a switch rather than string comparisons.
TextTable qualitytext(ReportInput& in, const std::vector<std::string>& columns) {
  const Findings findings = qualityfindings(in.universe, in.skipped);
  enum class Column { kind, file, line, sector, sectors, text, reading, none };
  std::vector<Column> which;
  for (const std::string& c : columns) {
    // These stand in the order of Column, because the index found is cast to it: "line" at index 2
    // becomes Column::line. Reordering one without the other would fill columns with the wrong
    // data.
    constexpr const char* kNames[] = {"kind",    "file", "line",   "sector",
                                      "sectors", "text", "reading"};
    auto found = Column::none;
    for (size_t k = 0; k < std::size(kNames); ++k)
      if (c == kNames[k]) found = static_cast<Column>(k);
    which.push_back(found);
  }
  TextTable table(columns, findings.list.size());
  // All cells share this one string: a cell's characters are appended first, then table.close
  // marks where it ends.
  std::string& cells = table.cells();
  using Cell = TextTable::CellKind;
  auto number = [&](long long n) {
    // The longest long long takes 20 characters with its sign, so to_chars cannot run out of room.
    // It writes no terminating zero, hence the length taken from ptr.
    char buf[24];
    cells.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
    return Cell::number;
  };
  for (const Finding& f : findings.list) {
    const SkippedLine* line = f.line;
    for (Column c : which) {
      // Numbers and the fixed words are printable ASCII; the files' names, the lines and the
      // readings are looked through.
      Cell kind = Cell::null;
      bool ascii = true;
      switch (c) {
        case Column::kind:
          cells += findingname(f.kind);
          kind = Cell::text;
          break;
        case Column::file:
          // Without a skipped line nothing is appended and kind stays null, as in qualitykind.
          if (line) {
            cells += line->file;
            kind = Cell::text;
            ascii = false;
          }
          break;
        case Column::line:
          if (line) kind = number(line->line);
          break;
        case Column::sector:
          if (f.sector) kind = number(f.sector);
          break;
        case Column::sectors: {
          // Sectors 5, 12 and 40 become "5 12 40" in a single cell; the kind that number returns
          // is ignored here.
          bool firstsector = true;
          for (int s : findingsectors(findings, f)) {
            if (!firstsector) cells += ' ';
            firstsector = false;
            number(s);
          }
          kind = Cell::text;  // a list, empty or not, is no number
          break;
        }
        case Column::text:
          appendfindingtext(cells, findings, f);
          kind = Cell::text;
          // Text of the other finding kinds is declared ASCII without a look, so a kind whose text
          // can hold other bytes must be added to this test.
          ascii = f.kind != FindingKind::line;
          break;
        case Column::reading:
          if (line) {
            cells += line->reading;
            kind = Cell::text;
            ascii = false;
          }
          break;
        case Column::none:
          break;
      }
      // Runs once for every column of every finding, also for null cells and unknown columns; a
      // skipped call would shift the cells that follow.
      table.close(kind, ascii);
    }
  }
  // The findings end here and the universe soon after, before runreport calls finish; the cells
  // hold copied characters, so they outlast both.
  return table;
}

}  // namespace warpnav
