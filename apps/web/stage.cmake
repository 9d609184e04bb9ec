# Puts the page, its scripts and the assets beside quoby.js and quoby.wasm, then writes files.json
# (every file with its size, the art and the sounds) and the service worker with a cache name made
# from the contents. Run with -DSITE=<out dir> -DSHELL=<apps/web/shell> -DASSETS=<asset dir>, and
# -DFIRST_ART=<file> where the build lists the atlases of the first frame.
foreach(var SITE SHELL ASSETS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stage.cmake: ${var} is not set")
  endif()
endforeach()

foreach(f index.html bridge.js audio.js downloads.js png_rows.js atlas_worker.js manifest.webmanifest)
  file(COPY_FILE ${SHELL}/${f} ${SITE}/${f} ONLY_IF_DIFFERENT)
endforeach()

# Assets: what the baker wrote (the library and its atlases) and the sounds, nothing else (the asset
# folder is also a build folder, with CMake's own files in it).
file(REMOVE_RECURSE ${SITE}/assets)
set(art_files)
if(EXISTS ${ASSETS}/art)
  file(GLOB art_files RELATIVE ${ASSETS}/art ${ASSETS}/art/*.qlib ${ASSETS}/art/*.png ${ASSETS}/art/*.astcz
       ${ASSETS}/art/integrity.txt)
  list(SORT art_files)
endif()
if(NOT art_files)
  message(WARNING "stage.cmake: no baked art in ${ASSETS}/art; the page will say the art is missing")
endif()
foreach(f ${art_files})
  get_filename_component(dir ${SITE}/assets/art/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${ASSETS}/art/${f} ${SITE}/assets/art/${f})
endforeach()
file(GLOB sound_files RELATIVE ${ASSETS}/sound ${ASSETS}/sound/*.ogg)
list(SORT sound_files)
file(MAKE_DIRECTORY ${SITE}/assets/sound)
foreach(f ${sound_files})
  file(COPY_FILE ${ASSETS}/sound/${f} ${SITE}/assets/sound/${f})
endforeach()
# The sounds' integrity list is fetched with the art at start, so that every sound is checked
# against it before it is decoded.
set(sound_list)
if(EXISTS ${ASSETS}/sound/integrity.txt)
  file(COPY_FILE ${ASSETS}/sound/integrity.txt ${SITE}/assets/sound/integrity.txt)
  set(sound_list "assets/sound/integrity.txt")
endif()

# Every file the page may ask for (the service worker and files.json themselves are not listed).
file(GLOB_RECURSE all_files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM all_files files.json sw.js)
list(FILTER all_files EXCLUDE REGEX "\\.gz$")
list(SORT all_files)
set(entries)
set(hashes)
foreach(f ${all_files})
  file(SIZE ${SITE}/${f} size)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}:${h}\n")
  list(APPEND entries "    {\"path\": \"${f}\", \"size\": ${size}}")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)

list(JOIN entries ",\n" entries_json)
set(art_json)
foreach(f ${art_files})
  list(APPEND art_json "\"assets/art/${f}\"")
endforeach()
if(sound_list)
  list(APPEND art_json "\"${sound_list}\"")
endif()
list(JOIN art_json ", " art_json)
set(sound_json)
foreach(f ${sound_files})
  string(REGEX REPLACE "\\.ogg$" "" name ${f})
  list(APPEND sound_json "\"${name}\"")
endforeach()
list(JOIN sound_json ", " sound_json)

# The atlases of the first frame, when the build says which (FIRST_ART: a JSON array in a file).
set(first_json "")
if(DEFINED FIRST_ART AND NOT FIRST_ART STREQUAL "" AND EXISTS ${FIRST_ART})
  file(READ ${FIRST_ART} first_list)
  string(STRIP "${first_list}" first_list)
  if(first_list MATCHES "^\\[[0-9, ]*\\]$")
    set(first_json "\n  \"first\": ${first_list},")
  else()
    message(WARNING "stage.cmake: ${FIRST_ART} is no list of atlases: ${first_list}")
  endif()
endif()

file(WRITE ${SITE}/files.json.new
"{\n  \"version\": \"${version}\",${first_json}\n  \"art\": [${art_json}],\n  \"sounds\": [${sound_json}],\n  \"files\": [\n${entries_json}\n  ]\n}\n")
file(COPY_FILE ${SITE}/files.json.new ${SITE}/files.json ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/files.json.new)

set(QUOBY_WEB_VERSION ${version})
configure_file(${SHELL}/sw.js.in ${SITE}/sw.js @ONLY)
