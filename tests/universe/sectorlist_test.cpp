// Tests of the ordered sector list: both ways of use, and the indexes against a plain linked list.
#include "universe/sectorlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace warpnav {

// Checks the ordered sector list by building it through addtolist and comparing its entries with
// expected ones. The table tests spell the expected entries out; the random tests run the same
// operations on a plain linked chain, whose insertion in literaladd serves as the model. Both
// sides are flattened to vectors in list order, by contents and literalcontents, so a wrong order
// fails as surely as a wrong entry. PrintTo lets GoogleTest show entries readably in failure
// messages.
void PrintTo(const _list& e, std::ostream* os) {
  *os << "{" << e.from << ", " << e.sector << ", " << e.dist << "}";
}

namespace {

// One call of addtolist. A child of 0 adds a sector to the set, where parent may be held once; any
// other child adds a link, and links may repeat.
struct Add {
  int16_t parent, child, dist;
};

std::vector<_list> contents(const SectorList& list) {
  return {list.entries.begin(), list.entries.end()};
}

SectorList build(const std::vector<Add>& adds) {
  SectorList list;
  for (const Add& a : adds) addtolist(list, a.parent, a.child, a.dist);
  return list;
}

// The list as a chain of heap nodes, insertion written out step by step as the walk does it.
struct Node {
  _list e;
  std::unique_ptr<Node> next;
};
using Chain = std::unique_ptr<Node>;

// Needs the chain sorted by ascending dist and keeps it so. An addition with child 0 first drops a
// farther entry of the same parent, or gives up if the one held is as near.
void literaladd(Chain& head, int16_t parent, int16_t child, int16_t dist) {
  if (child == 0) {
    for (Chain* p = &head; *p; p = &(*p)->next) {
      // Only from is compared, so in a mixed list a link counts too: with {1, 2, 3} held, adding
      // {1, 0, 1} removes that link.
      if ((*p)->e.from != parent) continue;
      if ((*p)->e.dist <= dist) return;
      *p = std::move((*p)->next);
      // After the removal *p is the following node, or null at the end of the chain, and the
      // loop's step would dereference it.
      break;
    }
  }
  auto n = std::make_unique<Node>();
  n->e = _list{parent, child, dist};
  Chain* p = &head;
  // Passing equal distances puts the new entry behind them. With 7 and 8 at 1, 9 at 2 and 5 at 3,
  // adding 5 at 1 first removes the old 5, then stops at 9, giving 7, 8, 5, 9.
  for (; *p && (*p)->e.dist <= dist; p = &(*p)->next)
    if (child == 0 && (*p)->e.from == parent) return;
  // The tail must be taken over before the new node is hung in, or the rest of the chain would be
  // lost.
  n->next = std::move(*p);
  *p = std::move(n);
}

std::vector<_list> literalcontents(const Chain& head) {
  std::vector<_list> out;
  for (const Node* n = head.get(); n; n = n->next.get()) out.push_back(n->e);
  return out;
}

struct AddCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::vector<Add> adds;
  std::vector<_list> expected;
};

class AddToListTable : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddToListTable, GivesTheEntriesInOrder) {
  const AddCase& c = GetParam();
  EXPECT_EQ(contents(build(c.adds)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SectorListTest, AddToListTable,
    ::testing::Values(
        AddCase{
            "AscendingDist", {{1, 0, 5}, {2, 0, 1}, {3, 0, 3}}, {{2, 0, 1}, {3, 0, 3}, {1, 0, 5}}},
        AddCase{"EqualDistInOrderAdded",
                {{3, 0, 2}, {1, 0, 2}, {2, 0, 2}},
                {{3, 0, 2}, {1, 0, 2}, {2, 0, 2}}},
        AddCase{"SmallerDistBecomesHead", {{1, 0, 5}, {2, 0, 0}}, {{2, 0, 0}, {1, 0, 5}}},
        AddCase{"SetSameDistKeepsOld", {{5, 0, 2}, {6, 0, 2}, {5, 0, 2}}, {{5, 0, 2}, {6, 0, 2}}},
        AddCase{
            "SetGreaterDistKeepsOld", {{5, 0, 1}, {6, 0, 3}, {5, 0, 4}}, {{5, 0, 1}, {6, 0, 3}}},
        AddCase{"SetSmallerDistReplacesBehindEquals",
                {{5, 0, 3}, {7, 0, 1}, {8, 0, 1}, {9, 0, 2}, {5, 0, 1}},
                {{7, 0, 1}, {8, 0, 1}, {5, 0, 1}, {9, 0, 2}}},
        AddCase{"SetReplacedEntryLeavesItsOldPlace",
                {{5, 0, 1}, {6, 0, 4}, {7, 0, 4}, {6, 0, 2}, {7, 0, 0}},
                {{7, 0, 0}, {5, 0, 1}, {6, 0, 2}}},
        AddCase{"SetAllDistZeroKeepsFirstReached",
                {{9, 0, 0}, {14, 0, 0}, {9, 0, 0}, {3, 0, 0}, {14, 0, 0}},
                {{9, 0, 0}, {14, 0, 0}, {3, 0, 0}}},
        AddCase{"LinksKeepDuplicates",
                {{1, 2, 1}, {1, 2, 1}, {1, 3, 0}, {4, 2, 1}},
                {{1, 3, 0}, {1, 2, 1}, {1, 2, 1}, {4, 2, 1}}},
        AddCase{"LinksFromOneSectorAtAnyDist",
                {{1, 2, 2}, {1, 3, 1}, {1, 4, 2}},
                {{1, 3, 1}, {1, 2, 2}, {1, 4, 2}}},
        AddCase{"NegativeDistsSortFirst",
                {{1, 0, 0}, {2, 0, -3}, {3, 0, -1}},
                {{2, 0, -3}, {3, 0, -1}, {1, 0, 0}}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return info.param.name; });

TEST(SectorListTest, TakeFirstEmptiesInOrderAndTheSetStillReplaces) {
  SectorList list = build({{5, 0, 2}, {6, 0, 1}, {7, 0, 2}});
  EXPECT_EQ(takefirst(list), (_list{6, 0, 1}));
  // 6 is gone, so it may come back at any distance; 5 is still held at 2.
  addtolist(list, 6, 0, 9);
  addtolist(list, 5, 0, 3);
  // 0 is less than the 2 held for 7, so 7 leaves its place behind 5 and becomes the head.
  addtolist(list, 7, 0, 0);
  EXPECT_EQ(contents(list), (std::vector<_list>{{7, 0, 0}, {5, 0, 2}, {6, 0, 9}}));
  EXPECT_EQ(takefirst(list), (_list{7, 0, 0}));
  EXPECT_EQ(takefirst(list), (_list{5, 0, 2}));
  EXPECT_EQ(takefirst(list), (_list{6, 0, 9}));
  EXPECT_TRUE(empty(list));
}

TEST(SectorListTest, FreelistEmptiesAndForgetsEverySector) {
  SectorList list = build({{5, 0, 1}, {6, 2, 1}});
  freelist(list);
  EXPECT_TRUE(empty(list));
  // 5 was held at 1 before; had that distance survived freelist, this addition at 4 would be
  // refused.
  addtolist(list, 5, 0, 4);
  addtolist(list, 5, 0, 4);
  EXPECT_EQ(contents(list), (std::vector<_list>{{5, 0, 4}}));
}

// Random operations on the list and on the plain chain, compared after each step. `linkshare` is
// the chance that an addition is a link entry (0: a pure sector set, 1: a pure link list).
void compareWithChain(unsigned seed, double linkshare, int parents, int dists, int steps,
                      int checkevery) {
  std::mt19937 rng(seed);
  // Parents start at 1 and link children at 1, leaving child 0 to mark set entries. The few
  // distances make ties frequent.
  std::uniform_int_distribution<int> parent(1, parents), dist(0, dists - 1), child(1, 9), op(0, 99);
  std::bernoulli_distribution islink(linkshare);
  SectorList list;
  Chain chain;
  for (int step = 0; step < steps; ++step) {
    int o = op(rng);
    // About 8 in 100 steps take the head and 1 in 100 clears both lists; a take from an empty list
    // becomes an addition instead.
    if (o < 8 && !empty(list)) {
      _list first = takefirst(list);
      // A failed ASSERT leaves only this function, so the calling loop still goes on to its next
      // seed.
      ASSERT_TRUE(chain);
      ASSERT_EQ(first, chain->e);
      chain = std::move(chain->next);
    } else if (o == 8) {
      freelist(list);
      chain.reset();
    } else {
      auto p = static_cast<int16_t>(parent(rng));
      auto c = static_cast<int16_t>(islink(rng) ? child(rng) : 0);
      auto d = static_cast<int16_t>(dist(rng));
      addtolist(list, p, c, d);
      literaladd(chain, p, c, d);
    }
    // Comparing walks both lists in full, so long runs do it only now and then, but the last step
    // is compared too.
    if (step % checkevery == 0 || step == steps - 1) {
      ASSERT_EQ(contents(list), literalcontents(chain)) << "seed " << seed << " step " << step;
    }
  }
}

TEST(SectorListTest, SectorSetMatchesPlainChain) {
  for (unsigned seed = 1; seed <= 20; ++seed) compareWithChain(seed, 0.0, 40, 8, 600, 1);
}

TEST(SectorListTest, LinkListMatchesPlainChain) {
  for (unsigned seed = 1; seed <= 10; ++seed) compareWithChain(seed, 1.0, 40, 8, 400, 1);
}

// Not a use the program makes, but the lookups must agree with the walk even then.
TEST(SectorListTest, MixedListMatchesPlainChain) {
  for (unsigned seed = 1; seed <= 20; ++seed) compareWithChain(seed, 0.3, 15, 5, 600, 1);
}

TEST(SectorListTest, LargeSectorSetMatchesPlainChain) {
  // Parents up to 30000 still fit int16_t. Contents are compared at steps 0, 500, 1000 and so on,
  // and at 5999.
  compareWithChain(7, 0.0, 30000, 60, 6000, 500);
}

}  // namespace
}  // namespace warpnav
