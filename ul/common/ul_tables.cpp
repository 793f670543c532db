// Lookups over the shared tables of ul_tables_data.cpp.
#include "ul_tables.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Turns names into table positions, with -1 for an unknown name. System functions are found by
// binary search through a constant list of numbers in name order, index types through a similar
// list sorted at the first call, and members directly in their sorted arrays. The alias tables are
// scanned from the front. All comparisons use strcmp, so the order in the data, in the lists and
// in the searches must be the same byte order. An alias lookup yields an alias entry, whose new
// name has to be looked up in turn.
bool less(const char *a, const char *b) { return strcmp(a, b) < 0; }

// Numbers of the named entries of a table, sorted by name; built once.
template <typename T, size_t N>
std::vector<int> sortedindex(const T (&table)[N]) {
  std::vector<int> order;
  for (size_t k = 0; k < N; k++) {
    // Entries with an empty name are left out; they would sort first and make the empty name
    // findable.
    if (table[k].name[0] != '\0') order.push_back((int)k);
  }
  // The numbers are sorted and not the table, because a position is the public number of its
  // entry.
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return less(table[a].name, table[b].name); });
  return order;
}

template <typename T, size_t N>
int findsorted(const T (&table)[N], const std::vector<int> &order, const char *name) {
  // Checked before the search because strcmp must not be given a null pointer.
  if (!name) return -1;
  auto it = std::lower_bound(order.begin(), order.end(), name,
                             [&](int k, const char *n) { return less(table[k].name, n); });
  // lower_bound gives the first name not less than the wanted one, which may be past the end or a
  // different name; the end test must come before the dereference.
  if (it == order.end() || strcmp(table[*it].name, name) != 0) return -1;
  return *it;
}

template <size_t N>
int findalias(const OpkAlias (&table)[N], const char *type_name, const char *name) {
  // A linear scan returning the first match, enough for tables of ten entries and one entry.
  if (!name) return -1;
  for (size_t k = 0; k < N; k++) {
    // With a type name given, only entries of that type count. An entry without a type is skipped
    // before strcmp could see its null pointer.
    if (type_name && (!table[k].type_name || strcmp(table[k].type_name, type_name) != 0)) continue;
    if (strcmp(table[k].oldname, name) == 0) return (int)k;
  }
  return -1;
}

// Numbers of the named system functions in strcmp order of their names, so that a look-up needs
// no sort at start-up (the runtime looks up every function it provides when it starts). The
// reserved numbers (empty names) are absent. opk_sysfuncs only grows at its end: a new
// function's number goes where its name sorts; the first look-up of a build with asserts checks
// that every named entry is here once, in order.
const uint16_t sysorder[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
    19,  20,  21,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  22,  23,  24,  25,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  217, 218, 219, 220, 221, 222, 223, 224, 225,
    226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244,
    245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263,
    264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 324, 325,
    326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344,
    345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 610,
    611, 612, 613, 614, 615, 616, 617, 618, 619, 620, 621, 622, 623, 624, 625, 626, 627, 628, 629,
    630, 631, 632, 633, 634, 635, 636, 637, 638, 639, 640, 641, 642, 643, 644, 645, 646, 647, 648,
    649, 650, 651, 652, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377,
    378, 379, 380, 381, 382, 383, 384, 385, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464,
    465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 477, 478, 479, 480, 481, 482, 483,
    484, 485, 486, 487, 488, 489, 490, 491, 492, 493, 494, 495, 496, 497, 498, 499, 500, 501, 502,
    503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519, 520, 281,
    282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300,
    301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319,
    320, 321, 322, 323, 606, 521, 522, 578, 579, 580, 581, 582, 583, 584, 585, 586, 587, 588, 589,
    590, 591, 523, 524, 525, 526, 527, 528, 529, 530, 531, 532, 533, 534, 535, 536, 537, 538, 539,
    540, 541, 542, 543, 544, 545, 546, 547, 548, 549, 550, 551, 552, 553, 554, 555, 556, 557, 558,
    559, 560, 561, 562, 563, 564, 565, 566, 567, 568, 569, 570, 571, 572, 573, 574, 575, 386, 387,
    388, 389, 390, 391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406,
    407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425,
    426, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439, 440, 441, 442, 443, 444,
    445, 446, 447, 448, 449, 450, 451, 452, 453, 576, 577, 592, 593, 594, 595, 596, 597, 598, 599,
    600, 601, 602, 603, 604, 605, 607, 608, 609, 653, 654, 655, 656, 657, 658, 659, 660, 661, 662,
    663, 664, 665, 666, 667, 668, 669, 670, 671, 672, 673, 674, 675, 676, 677, 678, 679, 680, 681,
    682, 683, 684, 685, 686, 687, 688, 689, 690, 691, 692, 693, 694, 695, 696, 697, 698, 699, 700,
    701, 702, 703, 48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,
    64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,
    83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101,
    102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,
    121, 122, 123, 124, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140,
    141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,
    160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178,
    179, 180, 181, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198,
    199, 200, 201, 202, 203, 204, 205, 206, 208, 209, 210, 212, 213, 214, 215, 216, 705, 704, 706,
    707, 708, 709, 710, 711, 712, 713};
// The list may be shorter than the table because reserved numbers are absent: 710 numbers for 714
// positions.
static_assert(std::size(sysorder) <= OPK_NSYSFUNC);

// Equal counts, no number twice and no unnamed entry together prove that the list holds exactly
// the named functions. The attribute avoids a warning when asserts are compiled out and nothing
// calls this.
[[maybe_unused]] bool sysorderok() {
  bool seen[OPK_NSYSFUNC] = {};
  size_t named = 0;
  for (const OpkSysFunc &f : opk_sysfuncs) named += f.name[0] != '\0';
  if (named != std::size(sysorder)) return false;
  for (size_t i = 0; i < std::size(sysorder); i++) {
    const int k = sysorder[i];
    // The range test has to come first, since k indexes both arrays after it.
    if (k >= OPK_NSYSFUNC || seen[k] || opk_sysfuncs[k].name[0] == '\0') return false;
    // Strictly less, so two functions with the same name would fail as well.
    if (i > 0 && !less(opk_sysfuncs[sysorder[i - 1]].name, opk_sysfuncs[k].name)) return false;
    seen[k] = true;
  }
  return true;
}

}  // namespace

int opk_findsysfunc(const char *name) {
#ifndef NDEBUG
  // A function-local static, so the walk over the whole table happens at the first lookup only.
  static const bool ordered = sysorderok();
  assert(ordered);  // sysorder lists every named system function once, sorted by name
#endif
  if (!name) return -1;
  const uint16_t *end = std::end(sysorder);
  // About ten comparisons for 710 names. For "strlistitemadd" the search stops at "strlower", the
  // first name not less than it; the comparison below then differs and gives -1.
  const uint16_t *it = std::lower_bound(std::begin(sysorder), end, name, [](int k, const char *n) {
    return less(opk_sysfuncs[k].name, n);
  });
  if (it == end || strcmp(opk_sysfuncs[*it].name, name) != 0) return -1;
  return *it;
}

// Gives a position in the alias table, not a function number: "strlistitemadd" gives 8, whose
// newname opk_findsysfunc turns into 706.
int opk_findsysalias(const char *name) { return findalias(opk_sysaliases, nullptr, name); }

// The types are not stored in name order (VUXPARAM is number 0), so a sorted list of numbers is
// built at the first call and kept.
int opk_findidxtype(const char *name) {
  static const std::vector<int> order = sortedindex(opk_idxtypes);
  return findsorted(opk_idxtypes, order, name);
}

int opk_findidxalias(const char *name) { return findalias(opk_idxaliases, nullptr, name); }

// Accepts the -1 of a failed opk_findidxalias and answers with null, so the two calls can be
// nested without a check between them.
const char *opk_idxaliastarget(int alias) {
  if (alias < 0 || alias >= OPK_NIDXALIAS) return nullptr;
  return opk_idxaliases[alias].newname;
}

// Searches the member array itself, which must be sorted by name. Since the empty string sorts
// first, an empty name ends at the first child list. The outputs are written only on success.
int opk_findidxmember(int idxtype, const char *name, int *mtype, int *midx) {
  if (idxtype < 0 || idxtype >= OPK_NIDXTYPE || !name) return -1;
  const OpkIdxType &t = opk_idxtypes[idxtype];
  const OpkIdxMember *end = t.members + t.nmembers;
  const OpkIdxMember *m = std::lower_bound(
      t.members, end, name, [](const OpkIdxMember &a, const char *n) { return less(a.name, n); });
  if (m == end || strcmp(m->name, name) != 0) return -1;
  if (mtype) *mtype = m->type;
  if (midx) *midx = m->idxtype;
  return (int)(m - t.members);
}

int opk_findmemberalias(int idxtype, const char *name) {
  // The number indexes the table below to get the type's name, by which the alias entries are
  // filtered, so it must be in range.
  if (idxtype < 0 || idxtype >= OPK_NIDXTYPE) return -1;
  return findalias(opk_memberaliases, opk_idxtypes[idxtype].name, name);
}
