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

bool storageRefused() {
    return EM_ASM_INT({ return Module.plum.storageRefused ? 1 : 0; }) != 0;
}

void showPageMessage(const std::string& text) {
    EM_ASM({ Module.plum.showMessage(UTF8ToString($0)); }, text.c_str());
}

void firstFrameShown() {
    EM_ASM({ Module.plum.firstFrameShown(); });
}

}  // namespace plum::web
