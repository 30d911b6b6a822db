// ruvocfg: "/C file" runs the keyword import; otherwise the settings editor.
#include <cstdio>
#include <new>
#include <string_view>

#include "import/import.h"
#include "platform/stop.h"
#include "runtime/strings.h"

int main(int argc, char** argv) {
    using namespace ruvo;
    try {
        if (argc == 3 && runtime::UpperCase(argv[1]) == "/C") return import::RunImport(argv[2]);
        std::fputs("ruvocfg: the settings editor is not built yet\n", stderr);
        return 1;
    } catch (const std::bad_alloc&) {
        platform::Stop(platform::exitcode::HeapExhausted, "ruvocfg: out of memory");
    }
}
