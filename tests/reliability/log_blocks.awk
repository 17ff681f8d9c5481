# Splits a report log into its blocks, one block per output line with its
# lines joined by "|" and dates and times masked: a header block (separator,
# header, empty line), a row, the closing separator, the banner block.
# Anything else is a torn or stray line and comes out as "TORN:<line>".
BEGIN { RS = "\r\n" }
{ lines[NR] = $0 }
END {
  n = NR
  for (i = 1; i <= n; i++) {
    line = lines[i]
    if (line ~ /^(\*+|-+)$/ && (i + 2) <= n && lines[i + 1] ~ /^(Best .* as of |Track Records )/ && lines[i + 2] == "") {
      header = lines[i + 1]
      sub(/[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]$/, "DATE", header)
      print "HEADER:" line "|" header "|"
      i += 2
    } else if (line ~ /^\*+$/) {
      print "CLOSING:" line
    } else if (line ~ /`Torvelin'$/ && (i + 4) <= n && lines[i + 4] == "") {
      print "BANNER:" line "|" lines[i + 1] "|" lines[i + 2] "|" lines[i + 3] "|"
      i += 4
    } else if (line ~ / mph$/) {
      print "ROW:" line
    } else {
      print "TORN:" line
    }
  }
}
