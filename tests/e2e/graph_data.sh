# Data set 1 of the graph tests, in the directory $1: ACME closes at 10 to 16 in turn (the levels
# read 17, 15, 13, 11 and 9), dates 01/01 to 02/30 from the weeks' numbers, slots 2 to 30 empty.
WriteGraphDataSet() {
  local dir=$1 w s
  for ((w = 1; w <= 60; w++)); do printf '%02d/%02d\r\n' $(((w - 1) / 30 + 1)) $(((w - 1) % 30 + 1)); done >"$dir/DATA1A.VHQ"
  {
    printf 'ACME\r\n'
    for ((s = 2; s <= 30; s++)); do printf '.\r\n'; done
  } >"$dir/DATA1B.VHQ"
  for ((w = 1; w <= 60; w++)); do
    printf ' %d \r\n' $((10 + w % 7))
    for ((s = 2; s <= 30; s++)); do printf ' 0 \r\n'; done
  done >"$dir/DATA1C.VHQ"
}
