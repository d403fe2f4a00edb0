#pragma once
// Process-wide values of the toolkit, taken once at start-up.

// The screen's pixels per inch.
extern int kqScreenResolution;
// kqScreenResolution / 72: screen pixels per PDF point.
extern double kqPixelsPerPoint;
