# zivo_add_gtest(NAME name SOURCES ... LIBS ... [TIMEZONES tz...] [ENVIRONMENT k=v...] [QT] [DBUS_SESSION])
#
# Builds one GoogleTest executable and registers it with CTest. With TIMEZONES
# the same executable is registered once per zone (name.UTC, name.Europe_London)
# so time arithmetic is checked both with and without daylight saving time.
# QT runs it on Qt's offscreen platform, so no display is needed.
# DBUS_SESSION runs it on a private session bus of its own (dbus-run-session),
# so it never reaches the desktop's services; such a test may take up to a minute.
# SHARDS n registers it n times (name.1of4 ... name.4of4 for 4), each running
# its share of the cases through GoogleTest's sharding, so a long program runs
# on n cores at once.
function(zivo_add_gtest)
  if(NOT ZIVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT;DBUS_SESSION" "NAME;SHARDS" "SOURCES;LIBS;TIMEZONES;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main zivo_warnings)
  set(env ${T_ENVIRONMENT})
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set(command ${T_NAME})
  if(T_DBUS_SESSION)
    find_program(ZIVO_DBUS_RUN_SESSION dbus-run-session REQUIRED)
    set(command ${ZIVO_DBUS_RUN_SESSION} -- $<TARGET_FILE:${T_NAME}>)
  endif()
  set(tests "")
  if(T_TIMEZONES)
    foreach(tz IN LISTS T_TIMEZONES)
      string(REPLACE "/" "_" tzname "${tz}")
      zivo_register_gtest(${T_NAME}.${tzname} "${T_SHARDS}" "${command}" tests "TZ=${tz}" ${env})
    endforeach()
  else()
    zivo_register_gtest(${T_NAME} "${T_SHARDS}" "${command}" tests ${env})
  endif()
  if(T_DBUS_SESSION)
    set_tests_properties(${tests} PROPERTIES TIMEOUT 60)
  endif()
endfunction()

# Registers `command` as the test `name` with the environment in ARGN, or as
# `shards` tests, and appends what it registered to the list named `out`.
function(zivo_register_gtest name shards command out)
  set(registered "")
  if(shards)
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      set(shard "${name}.${number}of${shards}")
      add_test(NAME ${shard} COMMAND ${command})
      set_tests_properties(${shard} PROPERTIES ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};${ARGN}")
      list(APPEND registered ${shard})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${command})
    if(ARGN)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARGN}")
    endif()
    list(APPEND registered ${name})
  endif()
  set(${out} ${${out}} ${registered} PARENT_SCOPE)
endfunction()

# zivo_add_benchmark(NAME name SOURCES ... LIBS ...): built, never registered with CTest.
function(zivo_add_benchmark)
  if(NOT ZIVO_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main zivo_warnings)
endfunction()
