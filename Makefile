# The front door. CMake does the building; see README.md for the targets.

TOOLCHAIN := cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools libwine-dev googletest
WINE := wine wine64 fonts-liberation fonts-wine
# The tests' HTTPS server makes its certificates at each run, and Python's codecs say what each byte of an XML
# encoding reads as.
TEST_SERVERS := python3 openssl
SOURCES = $(shell find $(wildcard src tests examples bench tools) -name '*.h' -o -name '*.cpp')

# $(call build,preset,targets)
build = { test -f build/$1/build.ninja || cmake --preset $1; } && cmake --build build/$1 --target $2

.PHONY: all test test-x86 demo bench fuzz format format-check tidy clean toolchain wine

# Each product DLL needs nothing that Windows lacks, and exports the four functions under their plain names.
all: toolchain
	$(call build,x86,fixtara)
	@tests/server/check-dll i686-w64-mingw32-objdump build/x86/fixtara.dll
	$(call build,x64,fixtara)
	@tests/server/check-dll x86_64-w64-mingw32-objdump build/x64/fixtara.dll

test: wine
	$(call build,checked,all)
	ctest --preset checked

# The shipped DLL and its tests, in the machine's own 32-bit Wine when it has one that works, else in an emulated
# 32-bit guest (tools/guest). Between two runs of the 64-bit product tests, each build loads the other's product file.
EXCHANGE = $(CURDIR)/build/exchange
WINE32 = test -x /usr/lib/wine/wine && FIXTARA_WINE=wine32 timeout 300 tools/wine cmd /c exit >/dev/null 2>&1
X86 = $(if $(shell $(WINE32) && echo works),env FIXTARA_WINE=wine32,tools/guest)
test-x86: wine
	$(call build,checked,all)
	$(call build,x86,all)
	rm -rf $(EXCHANGE) && mkdir -p $(EXCHANGE)
	FIXTARA_EXCHANGE=$(EXCHANGE) ctest --preset checked -R '^product$$'
	ctest --preset x86 -R dll_imports_and_exports
	$(X86) env FIXTARA_EXCHANGE=$(EXCHANGE) ctest --preset x86 -E dll_imports_and_exports
	FIXTARA_EXCHANGE=$(EXCHANGE) ctest --preset checked -R '^product$$'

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
	@tools/install-packages $(WINE) $(TEST_SERVERS)
