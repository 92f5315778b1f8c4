# LibreOffice and its SDK (Debian's libreoffice-dev), for the Calc backend.
# Sets PerevodLibreOffice_FOUND, PEREVOD_LIBREOFFICE_DIR (cache), the program
# directory lo_program, the type libraries lo_types and the SDK's tools and
# libraries PEREVOD_CPPUMAKER, PEREVOD_UNO_INCLUDE_DIR, PEREVOD_UNO_{CPPU,CPPUHELPER,SAL}.
set(PEREVOD_LIBREOFFICE_DIR "/usr/lib/libreoffice" CACHE PATH "LibreOffice installation directory")
set(lo_program "${PEREVOD_LIBREOFFICE_DIR}/program")
find_program(PEREVOD_CPPUMAKER cppumaker PATHS "${PEREVOD_LIBREOFFICE_DIR}/sdk/bin" NO_DEFAULT_PATH)
find_path(PEREVOD_UNO_INCLUDE_DIR cppuhelper/bootstrap.hxx
          PATHS "${PEREVOD_LIBREOFFICE_DIR}/sdk/include" /usr/include/libreoffice NO_DEFAULT_PATH)
find_library(PEREVOD_UNO_CPPU uno_cppu PATHS "${PEREVOD_LIBREOFFICE_DIR}/sdk/lib" NO_DEFAULT_PATH)
find_library(PEREVOD_UNO_CPPUHELPER uno_cppuhelpergcc3 PATHS "${PEREVOD_LIBREOFFICE_DIR}/sdk/lib" NO_DEFAULT_PATH)
find_library(PEREVOD_UNO_SAL uno_sal PATHS "${PEREVOD_LIBREOFFICE_DIR}/sdk/lib" NO_DEFAULT_PATH)
set(lo_types "${lo_program}/types.rdb" "${lo_program}/types/offapi.rdb")

set(lo_files_found TRUE)
foreach(file IN LISTS lo_types ITEMS "${lo_program}/soffice" "${lo_program}/fundamentalrc")
  if(NOT EXISTS "${file}")
    set(lo_files_found FALSE)
  endif()
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(PerevodLibreOffice
  REQUIRED_VARS PEREVOD_CPPUMAKER PEREVOD_UNO_INCLUDE_DIR PEREVOD_UNO_CPPU PEREVOD_UNO_CPPUHELPER
                PEREVOD_UNO_SAL lo_files_found)
