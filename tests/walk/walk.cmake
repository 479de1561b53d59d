# A seeded random walk over the whole window, starting locked; the
# statements it made the program send are audited from the trace.
add_executable(test_walk walk/test_walk.cpp walk/Walker.cpp walk/Walker.h walk/Inputs.cpp walk/Inputs.h
  walk/Messages.cpp walk/Messages.h walk/Statements.cpp walk/Statements.h)
target_link_libraries(test_walk PRIVATE tpv_test_support tpv_app tpv_test_devices)
tpv_warnings(test_walk)
# Run by hand, the program walks every seed in turn. Each walk is a test of
# its own here, so that the walks run side by side: odd seeds never type the
# access code and take 600 events; even ones type it and take 1500.
foreach(seed 1 3 2 4 6 8)
  math(EXPR odd "${seed} % 2")
  if(odd)
    set(events 600)
  else()
    set(events 1500)
  endif()
  add_test(NAME test_walk_seed${seed} COMMAND test_walk --gtest_filter=RandomWalk.NothingCrashes*)
  set_tests_properties(test_walk_seed${seed} PROPERTIES
    ENVIRONMENT "${TPV_TEST_ENV};TPVCONF_WALK_SEED=${seed};TPVCONF_WALK_EVENTS=${events}" TIMEOUT 600)
endforeach()
add_test(NAME test_walk_shapes COMMAND test_walk --gtest_filter=RandomWalk.StatementShapes)
set_tests_properties(test_walk_shapes PROPERTIES ENVIRONMENT "${TPV_TEST_ENV}")
