# The front door. CMake does the building; see README.md for the targets.

TOOLCHAIN := cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools libwine-dev googletest
WINE := wine wine64 fonts-liberation fonts-wine
SOURCES = $(shell find $(wildcard src tests examples bench tools) -name '*.h' -o -name '*.cpp')

# $(call build,preset,targets)
build = { test -f build/$1/build.ninja || cmake --preset $1; } && cmake --build build/$1 --target $2

.PHONY: all test demo bench fuzz format format-check tidy clean toolchain wine

# Each product DLL needs nothing that Windows lacks, and exports the four functions under their plain names.
all: toolchain
	$(call build,x86,fixtara)
	@tests/server/check-dll i686-w64-mingw32-objdump build/x86/fixtara.dll
	$(call build,x64,fixtara)
	@tests/server/check-dll x86_64-w64-mingw32-objdump build/x64/fixtara.dll

test: wine
	$(call build,checked,all)
	ctest --preset checked

FILE ?= examples/pendant.ldt
demo: wine
	$(call build,x64,fixtara host)
	@tools/wine regsvr32 /s build/x64/fixtara.dll
	@tools/wine build/x64/host.exe "$(FILE)" build/demo

bench: wine
	$(call build,x64,fixtara bench)
	@tools/wine regsvr32 /s build/x64/fixtara.dll
	@tools/wine build/x64/bench.exe

# Damaged input for every reader, for SECONDS seconds.
SECONDS ?= 600
fuzz: wine
	$(call build,checked,fuzz)
	@tools/fuzz $(SECONDS)

format format-check:
	@tools/install-packages clang-format
	@clang-format $(if $(filter format,$@),-i,--dry-run --Werror) $(SOURCES)

# The checks of .clang-tidy over the sources of the checked build.
tidy: toolchain
	@tools/install-packages clang-tidy
	$(call build,checked,typelib)
	@tools/tidy

clean:
	rm -rf build

toolchain:
	@tools/install-packages $(TOOLCHAIN)

wine: toolchain
	@tools/install-packages $(WINE)
