# A seeded random walk over the whole window, starting locked; the
# statements it made the program send are audited from the trace.
tpv_test(test_walk SOURCES walk/test_walk.cpp walk/Walker.cpp walk/Walker.h walk/Inputs.cpp walk/Inputs.h
  walk/Messages.cpp walk/Messages.h walk/Statements.cpp walk/Statements.h
  LIBS tpv_app tpv_test_devices)
# Thousands of events under the sanitizers: a few minutes on a slow machine.
set_tests_properties(test_walk PROPERTIES TIMEOUT 900)
