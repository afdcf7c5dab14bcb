# The fuzz targets, each built from <name>_fuzz.cpp with its seeds in corpus/<name>/, and how many
# inputs the test command tries on each (a few seconds; scripts/fuzz.sh runs one for longer).
set(DH_FUZZ_TARGETS
  wire_text        20000
  answer_readers   20000
  http_answer      20000
  track_file       3000
  settings_file    5000
  server_requests  200
)
