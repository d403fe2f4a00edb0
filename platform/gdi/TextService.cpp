#include "platform/gdi/TextService.h"

#include <atomic>

namespace qf {

namespace {
std::atomic<GdiTextService*> g_service{nullptr};
}

void SetGdiTextService(GdiTextService* service) { g_service = service; }
GdiTextService* GetGdiTextService() { return g_service; }

}  // namespace qf
