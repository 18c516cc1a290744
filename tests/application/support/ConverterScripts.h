#pragma once
// Converter scripts for FakeConverter that several tests run.

namespace ApplicationTest {

// Sets the bank-select LSB of the file the way the real program does: a new
// file (its bytes behind "LSB <lsb>|") renamed over it; any other request
// fails.
inline const char *const kRewriteLsbByRename = R"(
if [ "$1 $2 $4" = "/modify CVLSB /e" ]; then
  { printf 'LSB %s|' "$3"; cat "$6"; } > "$6.new" && mv "$6.new" "$6" && echo result=0
else
  echo result=-2
fi)";

} // namespace ApplicationTest
