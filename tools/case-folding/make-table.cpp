// Writes the simple case-folding table of both builds (src/platform/text/CaseFoldingTable.inc) from ICU: every code
// point whose simple folding is another one, as {from, to} pairs in code point order.
//   c++ -std=c++20 tools/case-folding/make-table.cpp -licuuc -o /tmp/make-table && /tmp/make-table > FILE
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <cstdio>

int main() {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  std::printf("// Simple Unicode case folding (Unicode %d.%d), made by tools/case-folding/make-table.cpp from ICU.\n",
              version[0], version[1]);
  int count = 0;
  for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
    const UChar32 folded = u_foldCase(cp, U_FOLD_CASE_DEFAULT);
    if (folded == cp) continue;
    std::printf("{0x%04X, 0x%04X},%s", cp, folded, ++count % 6 == 0 ? "\n" : " ");
  }
  if (count % 6 != 0) std::printf("\n");
  return 0;
}
