# Writes the machine-readable copyright file of the package from LICENSE.
#   cmake -DLICENSE=... -DOUTPUT=... -P copyright.cmake
file(STRINGS "${LICENSE}" lines)
set(body "")
set(holder "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(holder "${CMAKE_MATCH_1}")
  elseif(NOT line MATCHES "^MIT License$")
    if(line STREQUAL "")
      string(APPEND body " .\n")
    else()
      string(APPEND body " ${line}\n")
    endif()
  endif()
endforeach()
if(holder STREQUAL "")
  message(FATAL_ERROR "${LICENSE} has no copyright line")
endif()
# The text after the copyright line, without its leading empty line.
string(REGEX REPLACE "^( \\.\n)+" "" body "${body}")
file(WRITE "${OUTPUT}"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: perevod

Files: *
Copyright: ${holder}
License: Expat
${body}")
