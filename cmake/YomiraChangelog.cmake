# cmake -DSOURCE_DIR=... -DIN=changelog.in -DOUT=changelog -DPROJECT_VERSION=... -DYOMIRA_MAINTAINER=... -P
# Writes the Debian changelog dated by SOURCE_DATE_EPOCH, else by the checkout's last commit,
# so two builds of one commit give the same file. Run at every build: a new commit re-dates it
# without a new configure; an unchanged text leaves the file (and what depends on it) alone.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  find_program(_git git)
  if(_git)
    execute_process(COMMAND ${_git} rev-parse --show-toplevel WORKING_DIRECTORY ${SOURCE_DIR}
      OUTPUT_VARIABLE _top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
    file(REAL_PATH "${SOURCE_DIR}" _src)
    if(_rc EQUAL 0 AND _top STREQUAL _src)
      execute_process(COMMAND ${_git} log -1 --format=%ct WORKING_DIRECTORY ${SOURCE_DIR}
        OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      # string(TIMESTAMP) reads the time from this variable.
      if(_epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${_epoch})
      endif()
    endif()
  endif()
endif()
string(TIMESTAMP YOMIRA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${IN} ${OUT} @ONLY)
