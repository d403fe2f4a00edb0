/*
 * Holds the registered text service; until SetGdiTextService is first called the font service's
 * instance answers, and afterwards the registered pointer does, even when null.
 */
#include "platform/gdi/TextService.h"

#include <cairo.h>

#include <atomic>

#include "platform/gdi/FontTextService.h"

namespace qf {

namespace {
std::atomic<bool> g_replaced{false};
std::atomic<GdiTextService*> g_service{nullptr};
}  // namespace

GdiGlyphs::~GdiGlyphs() {
  for (GdiGlyphFace& face : faces) cairo_font_face_destroy(face.face);
}

void SetGdiTextService(GdiTextService* service) {
  // The pointer is stored before the flag, so a reader that sees the flag set loads the new
  // pointer.
  g_service = service;
  g_replaced = true;
}

GdiTextService* GetGdiTextService() { return g_replaced ? g_service.load() : &FontTextService::Instance(); }

}  // namespace qf
