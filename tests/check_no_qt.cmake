# Fails when a core library source includes a Qt header.
file(GLOB_RECURSE sources
  ${ROOT}/src/platform/*.h ${ROOT}/src/platform/*.cpp
  ${ROOT}/src/textstore/*.h ${ROOT}/src/textstore/*.cpp
  ${ROOT}/src/view/*.h ${ROOT}/src/view/*.cpp
  ${ROOT}/src/editor/*.h ${ROOT}/src/editor/*.cpp
  ${ROOT}/src/uucodec/*.h ${ROOT}/src/uucodec/*.cpp
  ${ROOT}/src/appcore/*.h ${ROOT}/src/appcore/*.cpp
  ${ROOT}/src/runner/*.h ${ROOT}/src/runner/*.cpp)
set(bad "")
foreach(f ${sources})
  if(f MATCHES "/src/platform/qt/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt)")
  if(lines)
    list(APPEND bad "${f}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "Qt included in the core: ${bad}")
endif()
