# Fails when a folder of src/ includes a header of a folder that is not below it, or when src/
# holds a folder that has no place in the layers.
# Layers, lowest first; the folders of one layer do not include each other:
#   base
#   platform                   the operating system behind the project's own interface
#   model                      drawings, their files and the settings
#   geometry                   points, rectangles, routes and the shape index
#   canvas, exchange, wizard   painting and pointer input; file formats; generated drawings
#   app                        the editor
# Run as: cmake -DSOURCE_DIR=<repo> -P layers.cmake
cmake_minimum_required(VERSION 3.20)
set(layers "base" "platform" "model" "geometry" "canvas,exchange,wizard" "app")

set(below "")
foreach(layer ${layers})
  string(REPLACE "," ";" folders "${layer}")
  foreach(folder ${folders})
    set(allowed_${folder} ${below} ${folder})
  endforeach()
  list(APPEND below ${folders})
endforeach()

set(bad "")
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
foreach(folder ${entries})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${folder})
    continue()
  endif()
  if(NOT folder IN_LIST below)
    list(APPEND bad "src/${folder}: a folder with no layer (add it to tests/layers.cmake)")
    continue()
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[^\"]*\"([a-z_]+)/.*$" "\\1" target "${line}")
      if(NOT target IN_LIST allowed_${folder})
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        list(APPEND bad "${rel}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "includes that do not point down a layer:\n  ${text}")
endif()
