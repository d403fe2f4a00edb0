// Matrices: element order, prepend and append, rotation direction, inversion.
#include <limits>

#include "tests/support/GdiplusTestSupport.h"

namespace qf {
namespace {

using MatrixTest = test::GdiplusSession;

// A prepended translation acts before the matrix's scale (2, 3), and an appended one acts after
// it. Prepended, (1, 1) moves to (11, 21) and then scales to (22, 63).
TEST_F(MatrixTest, PrependActsFirstAppendActsLast) {
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(2, 0, 0, 3, 0, 0, &m), Ok);
  ASSERT_EQ(GdipTranslateMatrix(m, 10, 20, MatrixOrderPrepend), Ok);
  GpPointF p{1, 1};
  ASSERT_EQ(GdipTransformMatrixPoints(m, &p, 1), Ok);
  EXPECT_FLOAT_EQ(p.X, 22);  // (1 + 10) * 2
  EXPECT_FLOAT_EQ(p.Y, 63);  // (1 + 20) * 3
  // This resets to the bare scale so that the appended translation is measured alone: (1, 1)
  // scales to (2, 3) and then moves to (12, 23).
  ASSERT_EQ(GdipSetMatrixElements(m, 2, 0, 0, 3, 0, 0), Ok);
  ASSERT_EQ(GdipTranslateMatrix(m, 10, 20, MatrixOrderAppend), Ok);
  p = {1, 1};
  GdipTransformMatrixPoints(m, &p, 1);
  EXPECT_FLOAT_EQ(p.X, 12);
  EXPECT_FLOAT_EQ(p.Y, 23);
  GdipDeleteMatrix(m);
}

// The elements are compared with EXPECT_EQ, not a float tolerance, so a 90 degree turn must give
// exact zeros and ones. (0, 1, -1, 0) sends (1, 0) to (0, 1), which is downward on a y-down
// surface and so clockwise.
TEST_F(MatrixTest, RotationTurnsClockwiseOnAYDownSurfaceAndQuarterTurnsAreExact) {
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&m), Ok);
  GdipRotateMatrix(m, 90, MatrixOrderAppend);
  REAL e[6];
  GdipGetMatrixElements(m, e);
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(e[1], 1);
  EXPECT_EQ(e[2], -1);
  EXPECT_EQ(e[3], 0);
  GdipDeleteMatrix(m);
}

TEST_F(MatrixTest, SingularAndNotFiniteMatricesDoNotInvert) {
  GpMatrix* m = nullptr;
  // The rows (1, 2) and (2, 4) have determinant 1 * 4 - 2 * 2 = 0, so the inversion fails with
  // InvalidParameter.
  ASSERT_EQ(GdipCreateMatrix2(1, 2, 2, 4, 0, 0, &m), Ok);
  EXPECT_EQ(GdipInvertMatrix(m), InvalidParameter);
  // One NaN element is enough for the matrix to be reported as not invertible. The flag starts
  // TRUE so that a call that never writes it would fail the check.
  GdipSetMatrixElements(m, std::numeric_limits<REAL>::quiet_NaN(), 0, 0, 1, 0, 0);
  BOOL invertible = TRUE;
  GdipIsMatrixInvertible(m, &invertible);
  EXPECT_FALSE(invertible);
  // Scale (2, 4) with translation (6, 8) sends (0, 0) to (6, 8), so the inverse must send (6, 8)
  // back to (0, 0).
  GdipSetMatrixElements(m, 2, 0, 0, 4, 6, 8);
  ASSERT_EQ(GdipInvertMatrix(m), Ok);
  GpPointF p{6, 8};
  GdipTransformMatrixPoints(m, &p, 1);
  EXPECT_FLOAT_EQ(p.X, 0);
  EXPECT_FLOAT_EQ(p.Y, 0);
  GdipDeleteMatrix(m);
}

// This is a plain TEST with no GdiplusSession fixture, so it starts with nothing started. Objects
// fail with GdiplusNotInitialized, version 7 is refused, version 1 is accepted, and shutdown with
// the token ends the session.
TEST(GdiplusStartupTest, ObjectsNeedAStartupAndVersionsAreChecked) {
  GpMatrix* m = nullptr;
  EXPECT_EQ(GdipCreateMatrix(&m), GdiplusNotInitialized);
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  input.GdiplusVersion = 7;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
  input.GdiplusVersion = 1;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  EXPECT_EQ(GdipCreateMatrix(&m), Ok);
  GdipDeleteMatrix(m);
  GdiplusShutdown(token);
  EXPECT_FALSE(GdiplusStarted());
}

}  // namespace
}  // namespace qf
