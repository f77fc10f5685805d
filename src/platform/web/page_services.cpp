#include "platform/web/page_services.h"

#include <emscripten.h>

namespace plum::web {

// The page's script defines Module.plum before the program starts.
void openInNewTab(const std::string& url) {
    EM_ASM({ Module.plum.openInNewTab(UTF8ToString($0)); }, url.c_str());
}

void makeDurable() {
    EM_ASM({ Module.plum.makeDurable(); });
}

void firstFrameShown() {
    EM_ASM({ Module.plum.firstFrameShown(); });
}

void startFailed(const std::string& why) {
    EM_ASM({ Module.plum.startFailed(UTF8ToString($0)); }, why.c_str());
}

}  // namespace plum::web
