# nimbo_layer(<target> <folder>)
# Gives the library of src/<folder> an include root that holds only that
# folder, so "<folder>/X.h" resolves for it and for the libraries that link
# it, and a header of a higher layer is simply not found. Each layer sees
# exactly the layers below it that it links.
function(nimbo_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
