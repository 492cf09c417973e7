# UHR_SANITIZE: our libraries, the program and every test built with AddressSanitizer and
# UndefinedBehaviorSanitizer; a finding stops the test at once. Qt and the other system
# libraries stay as they are. `make test-asan` configures build-asan with it.
if(UHR_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "UHR_SANITIZE needs GCC or Clang")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
