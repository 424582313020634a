# Fails when a library of the game holds a variable that lives for the whole process and can change: a
# mutable global, a static member, a function-local static (the guard of one, too). The services are built
# by the application and passed down; nothing is reached through a variable of the process. Constants in
# read-only data are no such thing; the one constant that lives outside it is allowed by name below.
cmake_minimum_required(VERSION 3.25)
set(allowed
  # The clock's start instant: taken once before main, never written (platform/Clock.cpp).
  "(anonymous namespace)::g_Start")
set(offenders "")
foreach(library ${LIBRARIES})
  execute_process(COMMAND objdump -t ${library} OUTPUT_VARIABLE table RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump could not read ${library}")
  endif()
  string(REPLACE "\n" ";" lines "${table}")
  foreach(line ${lines})
    # "<address> <flags> O <section>\t<size> <name>": objects only.
    if(NOT line MATCHES " O (\\.[^\t ]+)\t[0-9a-f]+ +(.+)$")
      continue()
    endif()
    set(section "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(NOT section MATCHES "^\\.(bss|tbss|tdata|data)(\\.|$)" OR section MATCHES "^\\.data\\.rel\\.ro")
      continue()
    endif()
    # The compiler's own reference to the exception personality routine.
    if(name MATCHES "DW\\.ref\\.")
      continue()
    endif()
    execute_process(COMMAND c++filt ${name} OUTPUT_VARIABLE readable OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(readable IN_LIST allowed)
      continue()
    endif()
    get_filename_component(file ${library} NAME)
    list(APPEND offenders "${file}: ${readable} (${section})")
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "Mutable variables of the process in the game's libraries:\n${text}")
endif()
message(STATUS "${CMAKE_CURRENT_LIST_FILE}: no mutable global or static in the game's libraries")
