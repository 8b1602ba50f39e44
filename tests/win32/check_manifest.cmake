# Fails unless the program FILE carries a manifest that declares it long path aware.
file(STRINGS "${FILE}" found REGEX "longPathAware[^<]*>true</")
if(NOT found)
  message(FATAL_ERROR "${FILE}: no longPathAware in its manifest")
endif()
