#pragma once
// The flat GDI+ interface the renderer draws through: start-up, graphics on
// a device context, matrices, paths, pens, solid brushes, font families and
// fonts, string formats, images and image attributes. Every call answers a
// Status; objects are made and freed through the calls.
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/gdiplus/GpBrush.h"
#include "platform/gdiplus/GpFont.h"
#include "platform/gdiplus/GpGraphics.h"
#include "platform/gdiplus/GpImage.h"
#include "platform/gdiplus/GpMatrix.h"
#include "platform/gdiplus/GpPath.h"
#include "platform/gdiplus/GpPen.h"
#include "platform/gdiplus/GpStartup.h"
#include "platform/gdiplus/GpStringFormat.h"
