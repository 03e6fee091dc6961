/*
 * Per-eye projections of the registered headsets: the OpenGL family with panel
 * scaling, the library's left-handed pair (kept until the next fill), and the
 * lens centres on the panels. The exports of orvix.h forward here.
 */
#pragma once

#include "ipd/ipd.h"
#include "projection/projection_math.h"

namespace orvix {

/* OpenGL matrix of eye (false left, true right). The fov is scaled by headset 0's panel and the
 * lens share by headset shareIndex's; with no headset registered, or an unregistered
 * shareIndex, that part stays unscaled. Reports nothing. */
Matrix4 glProjection(int shareIndex, bool eye, float fov, float nearZ, float farZ, float cant);
/* glProjection with the default fov, planes and no cant. */
Matrix4 glDefaultProjection(int shareIndex, bool eye, float nearZ = kDefaultNear, float farZ = kDefaultFar);

/* A new 64-byte block with m that the caller frees; null when memory is exhausted. */
float* newMatrix(const Matrix4& m);

/* Refills the left-handed pair from fov 68 * scale (widened when time warp is on) and the
 * panel of headset 0. */
void adjustLhPair(float scale, float nearZ);
/* Refills the left-handed pair from fov 68 * scale and the panel of headset index. */
void adjustLhPairAt(int index, float scale, float nearZ);
/* The pair's matrix of eye; the pointer stays valid for the library's life. */
float* lhPairMatrix(bool eye);
/* Refills the pair for headset index at scale 1 and copies eye's matrix into out (if given). */
void dxProjectionInto(float* out, int index, bool eye, float nearZ);

/* The lens centres of headset index in orthographic screen units. */
EyePair orthoCentres(int index);

} // namespace orvix
