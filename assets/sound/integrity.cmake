# cmake -DDIR=<folder> -P integrity.cmake: writes <folder>/integrity.txt, the SHA-256, size and name
# of every sound in it, which the game checks each sound against before decoding it.
file(GLOB names RELATIVE ${DIR} ${DIR}/*.ogg)
list(SORT names)
set(text "")
foreach(name ${names})
  file(SHA256 ${DIR}/${name} hash)
  file(SIZE ${DIR}/${name} size)
  string(APPEND text "${hash} ${size} ${name}\n")
endforeach()
file(WRITE ${DIR}/integrity.txt.new "${text}")
file(RENAME ${DIR}/integrity.txt.new ${DIR}/integrity.txt)
