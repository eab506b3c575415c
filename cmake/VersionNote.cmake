# Stamps an executable with a version as an ELF note (.note.vyn.version) holding the 52-byte
# fixed-file-information record a PE version resource carries.
set(_vyn_version_template ${CMAKE_CURRENT_LIST_DIR}/version_note.cpp.in)

# vyn_add_version_note(target [VERSION a.b.c.d] [STAMPED]): the project version unless another
# is given. A version with fewer than four numbers counts the missing ones as 0. STAMPED fills
# the record's file date with the build stamp of this build tree, so that files of one build
# can tell each other from a file of another build of the same version.
function(vyn_add_version_note target)
  cmake_parse_arguments(ARG "STAMPED" "VERSION" "" ${ARGN})
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${PROJECT_VERSION})
  endif()
  string(REPLACE "." ";" parts "${ARG_VERSION}")
  list(APPEND parts 0 0 0 0)
  list(SUBLIST parts 0 4 parts)
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  list(GET parts 3 tweak)
  math(EXPR VYN_VERSION_MS "(${major} << 16) | ${minor}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR VYN_VERSION_LS "(${patch} << 16) | ${tweak}" OUTPUT_FORMAT HEXADECIMAL)
  set(VYN_DATE_MS 0)
  set(VYN_DATE_LS 0)
  set(suffix "")
  if(ARG_STAMPED)
    vyn_build_stamp(stamp)
    string(SUBSTRING "${stamp}" 0 8 VYN_DATE_MS)
    string(SUBSTRING "${stamp}" 8 8 VYN_DATE_LS)
    set(VYN_DATE_MS 0x${VYN_DATE_MS})
    set(VYN_DATE_LS 0x${VYN_DATE_LS})
    set(suffix _stamped)
  endif()
  set(note ${CMAKE_BINARY_DIR}/generated/version_note_${major}_${minor}_${patch}_${tweak}${suffix}.cpp)
  configure_file(${_vyn_version_template} ${note} @ONLY)
  target_sources(${target} PRIVATE ${note})
endfunction()

# The build stamp: 16 hex digits from what tells this build tree apart (the commit it was
# configured at, its folder, its build type and compiler), the same for every file it makes.
function(vyn_build_stamp out)
  execute_process(COMMAND git -C "${CMAKE_SOURCE_DIR}" rev-parse HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(SHA256 hash "${commit};${CMAKE_BINARY_DIR};${CMAKE_BUILD_TYPE};${CMAKE_CXX_COMPILER_ID};${CMAKE_CXX_COMPILER_VERSION}")
  string(SUBSTRING "${hash}" 0 16 stamp)
  set(${out} ${stamp} PARENT_SCOPE)
endfunction()
