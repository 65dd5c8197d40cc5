// SPDX-License-Identifier: MIT
// Long: Material's HCT colour solver, whose steps (colour space, viewing conditions, the search for
// a colour of the wanted chroma and tone) only make sense together.
#include "material_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double pi = std::numbers::pi;

Vec3 operator*(const Mat3 &m, const Vec3 &v)
{
    Vec3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

Mat3 operator*(const Mat3 &a, const Mat3 &b)
{
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return out;
}

// Transposed cofactors over the determinant. Nothing here tests for a zero determinant, so the
// matrix passed in must be invertible.
Mat3 inverse(const Mat3 &m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cofactor of m[j][i], taken cyclically so that no sign is needed.
            const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
            out[i][j] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return out;
}

// Each row sums to a white point coordinate: the first to 0.95047, the second to 1, the third to
// 1.08883. Linear white (100, 100, 100) therefore has luminance 100.
constexpr Mat3 xyzFromLinrgb{{{0.41233895, 0.35762064, 0.18051042},
                              {0.2126, 0.7152, 0.0722},
                              {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 cat16FromXyz{{{0.401288, 0.650173, -0.051461},
                             {-0.250268, 1.204414, 0.045854},
                             {-0.002079, 0.048952, 0.953127}}};
constexpr Vec3 yFromLinrgb = xyzFromLinrgb[1];

double signum(double x)
{
    return x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0;
}

// fmod keeps the sign of its first argument, so negative results need one more turn: -370 becomes
// -10, then 350.
double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// The added four turns keep the argument of fmod positive for the differences of hues passed here,
// which never go below minus one turn.
double sanitizeRadians(double angle)
{
    return std::fmod(angle + pi * 8, pi * 2);
}

// sRGB channel 0..255 to linear 0..100.
double linearized(double channel)
{
    const double normalized = channel / 255.0;
    // This threshold is the one in trueDelinearized times 12.92 (0.0031308 * 12.92 = 0.040449936),
    // so both directions change formula at the same colour. Channel 128 takes the power branch and
    // gives about 21.6.
    return normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                     : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// Linear 0..100 to an unrounded sRGB channel 0..255.
double trueDelinearized(double component)
{
    const double normalized = component / 100.0;
    const double encoded = normalized <= 0.0031308
                               ? normalized * 12.92
                               : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

// The clamp absorbs small overshoots: findByJ accepts channels up to 100.01, which still have to
// come out as 255.
int delinearized(double component)
{
    return std::clamp(int(std::round(trueDelinearized(component))), 0, 255);
}

QRgb rgbFromLinrgb(const Vec3 &linrgb)
{
    return qRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

// Both branches give about 0.886 at L* 8, so the curve has no jump there. L* 50 gives about 18.42.
double yFromLstar(double lstar)
{
    if (lstar > 8.0) {
        const double cubeRoot = (lstar + 16.0) / 116.0;
        return cubeRoot * cubeRoot * cubeRoot * 100.0;
    }
    return lstar / (24389.0 / 27.0) * 100.0;
}

// Undoes yFromLstar on a luminance scaled to 0..1. The limit 216 / 24389 is the luminance of L* 8,
// where the other function changes branch too.
double lstarFromRgb(QRgb rgb)
{
    const Vec3 linrgb{linearized(qRed(rgb)), linearized(qGreen(rgb)), linearized(qBlue(rgb))};
    const double y =
        (yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2]) /
        100.0;
    return y <= 216.0 / 24389.0 ? 24389.0 / 27.0 * y : 116.0 * std::cbrt(y) - 16.0;
}

// The luminance weights sum to 1, so a grey's linear channel equals its luminance. L* 50 has
// luminance 18.42, which encodes to channel 119.
QRgb greyFromLstar(double lstar)
{
    const int channel = delinearized(yFromLstar(lstar));
    return qRgb(channel, channel, channel);
}

// CAM16 viewing conditions: D65 white, an average surround, a mid-grey background (L* 50) and the
// luminance of that grey under 200 lux.
struct ViewingConditions {
    // aw is the achromatic response of the white point, against which lightness is measured. The
    // other values are factors and exponents of the CAM16 formulas.
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;
    // Linear sRGB to cone responses, discounted and scaled by fl / 100, and back.
    Mat3 scaledDiscountFromLinrgb, linrgbFromScaledDiscount;
};

// Computed on the first call and shared from then on. The forward and inverse conversions both
// read this one object, which is what makes them undo each other.
const ViewingConditions &standardConditions()
{
    static const ViewingConditions vc = [] {
        const Vec3 whitePoint{95.047, 100.0, 108.883};
        // Light of 200 lux reflected by a surface of L* 50: 200 / pi * 0.1842 is about 11.73.
        const double adaptingLuminance = 200.0 / pi * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        ViewingConditions v{};
        const Vec3 rgbW = cat16FromXyz * whitePoint;
        // A surround of 2 gives f = 1, so c takes the upper end of its range, 0.69.
        const double f = 0.8 + surround / 10.0;
        v.c = f >= 0.9 ? std::lerp(0.59, 0.69, (f - 0.9) * 10.0)
                       : std::lerp(0.525, 0.59, (f - 0.8) * 10.0);
        v.nc = f;
        // Degree of adaptation to the white point, from 0 for none to 1 for complete; about 0.845
        // here.
        const double d = std::clamp(
            f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
        // Blends full correction, which would bring white to 100 in this channel, with no
        // correction (a factor of 1), in the proportion d.
        for (int i = 0; i < 3; ++i)
            v.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4f = 1.0 - k4;
        // With this luminance k4 is tiny, so the cube root term decides the result, about 0.388.
        v.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
        v.flRoot = std::pow(v.fl, 0.25);
        v.n = yFromLstar(backgroundLstar) / whitePoint[1];
        v.z = 1.48 + std::sqrt(v.n);
        v.nbb = 0.725 / std::pow(v.n, 0.2);
        v.ncb = v.nbb;
        Vec3 rgbA{};
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(v.fl * v.rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        // The same weights as p2 in camFromRgb, applied to white. White therefore has p2 * nbb
        // equal to aw and a lightness j of 100; changing one formula without the other breaks
        // that.
        v.aw = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0 * v.nbb;
        Mat3 scale{};
        for (int i = 0; i < 3; ++i)
            scale[i][i] = v.rgbD[i] * v.fl / 100.0;
        // The product applies from right to left: linear RGB to XYZ, to cone responses, then the
        // scale of each cone. Merging the steps lets findByJ go back with a single inverse matrix.
        v.scaledDiscountFromLinrgb = scale * cat16FromXyz * xyzFromLinrgb;
        v.linrgbFromScaledDiscount = inverse(v.scaledDiscountFromLinrgb);
        return v;
    }();
    return vc;
}

// camFromRgb divides by this and findByJ multiplies by it, so both must use the same value.
double tInnerCoefficient(const ViewingConditions &vc)
{
    return 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
}

// Compresses a cone response towards a limit of 400; 1 becomes about 14.2. The power is taken of
// the magnitude and the sign put back, since a negative base with a fractional exponent gives NaN.
double adapted(double component)
{
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

// Solves the formula of adapted for the component: 14.22 goes back to about 1. A magnitude above
// 400, which adapted cannot produce, makes the quotient negative and is clamped to 0.
double unadapted(double adapted)
{
    const double a = std::abs(adapted);
    return signum(adapted) * std::pow(std::max(0.0, 27.13 * a / (400.0 - a)), 1.0 / 0.42);
}

// Hue is in degrees, from 0 up to but not including 360.
struct Cam {
    double hue;
    double chroma;
};

Cam camFromRgb(QRgb rgb)
{
    const ViewingConditions &vc = standardConditions();
    const Vec3 linrgb{linearized(qRed(rgb)), linearized(qGreen(rgb)), linearized(qBlue(rgb))};
    const Vec3 scaled = vc.scaledDiscountFromLinrgb * linrgb;
    const double rA = adapted(scaled[0]), gA = adapted(scaled[1]), bA = adapted(scaled[2]);

    // Opponent signals, red against green and yellow against blue. Equal responses cancel in both,
    // as 11 - 12 + 1 = 0 and 1 + 1 - 2 = 0, so the length of (a, b) measures how far the colour is
    // from grey.
    const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / pi);
    const double j = 100.0 * std::pow(p2 * vc.nbb / vc.aw, vc.c * vc.z);
    // Adding a full turn does not change the cosine below, which is why findByJ can use its hue
    // directly.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where u is 0; t and the chroma then come
    // out as 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) / tInnerCoefficient(vc);
    return {hue, alpha * std::sqrt(j / 100.0)};
}

// CAM16 hue, in radians, of a linear sRGB colour.
double hueOf(const Vec3 &linrgb)
{
    // Repeats the a and b of camFromRgb and must stay in step with them. atan2 returns -pi to pi
    // while target hues run from 0 to 2 pi, so compare the results through inCyclicOrder, not
    // directly.
    const Vec3 scaled = standardConditions().scaledDiscountFromLinrgb * linrgb;
    const double rA = adapted(scaled[0]), gA = adapted(scaled[1]), bA = adapted(scaled[2]);
    return std::atan2((rA + gA - 2.0 * bA) / 9.0, (11.0 * rA - 12.0 * gA + bA) / 11.0);
}

// Whether turning upwards from a meets b before c. In degrees, a = 350, b = 10 and c = 30 give
// turns of 20 and 40, hence true. When a equals c the answer is false for any b.
bool inCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// Point on segment source→target where the given axis reaches the coordinate.
Vec3 setCoordinate(const Vec3 &source, double coordinate, const Vec3 &target, int axis)
{
    // The ends must differ on this axis or the division is by zero; bisectToLimit skips axes where
    // they are equal.
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

// The nth of the 12 edges of the linear RGB cube cut by the plane of luminance y, or nothing when
// the plane misses that edge.
std::optional<Vec3> nthVertex(double y, int n)
{
    // Each group of four edges shares a free axis, and n % 4 picks the fixed corner. For n = 5
    // green is free, blue is 0 and red is 100; at y = 50 green is (50 - 21.26) / 0.7152, about
    // 40.2.
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    // The free axis, and the two fixed ones in the order coordA, coordB take them.
    const int free = n < 4 ? 0 : n < 8 ? 1 : 2;
    const int fixedA = n < 4 ? 1 : n < 8 ? 2 : 0;
    const int fixedB = n < 4 ? 2 : n < 8 ? 0 : 1;
    Vec3 v{};
    v[fixedA] = coordA;
    v[fixedB] = coordB;
    v[free] = (y - coordA * yFromLinrgb[fixedA] - coordB * yFromLinrgb[fixedB]) / yFromLinrgb[free];
    if (v[free] < 0.0 || v[free] > 100.0)
        return std::nullopt;
    return v;
}

// The two vertices of the cube's cut at luminance y whose hues bracket the target hue.
std::pair<Vec3, Vec3> bisectToSegment(double y, double targetHue)
{
    // Placeholder values, replaced by the first vertex found. A luminance from 0 to 100 always
    // cuts some edge of the cube.
    Vec3 left{-1, -1, -1}, right = left;
    double leftHue = 0, rightHue = 0;
    bool initialized = false, uncut = true;
    for (int n = 0; n < 12; ++n) {
        const std::optional<Vec3> mid = nthVertex(y, n);
        if (!mid)
            continue;
        const double midHue = hueOf(*mid);
        if (!initialized) {
            left = right = *mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // After the first vertex both ends coincide and inCyclicOrder would reject everything, so
        // uncut lets the second one in. From then on only vertices inside the current arc can
        // narrow it.
        if (uncut || inCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            // Replaces whichever end leaves the target hue between left and right.
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = *mid;
                rightHue = midHue;
            } else {
                left = *mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

// Linear values halfway between two adjacent 8-bit sRGB levels: bisecting along them lands
// on the level boundaries, where rounding changes.
const std::array<double, 255> &criticalPlanes()
{
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> p{};
        for (int i = 0; i < 255; ++i)
            p[i] = linearized(i + 0.5);
        return p;
    }();
    return planes;
}

// The most chromatic colour of luminance y and the target hue, on the surface of the RGB cube.
Vec3 bisectToLimit(double y, double targetHue)
{
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis])
            continue;
        int lPlane, rPlane;
        if (left[axis] < right[axis]) {
            // Plane i lies between levels i and i + 1, and rounding outwards makes the two planes
            // enclose the segment. A left level of 100.3 gives plane 99 (99.5), a right level of
            // 140.7 gives plane 141 (141.5).
            lPlane = int(std::floor(trueDelinearized(left[axis]) - 0.5));
            rPlane = int(std::ceil(trueDelinearized(right[axis]) - 0.5));
        } else {
            lPlane = int(std::ceil(trueDelinearized(left[axis]) - 0.5));
            rPlane = int(std::floor(trueDelinearized(right[axis]) - 0.5));
        }
        // The planes start at most 256 apart, from -1 to 255, and eight halvings bring that to 1.
        // A gap above 1 also puts mPlane strictly between them, so the lookup stays within 0..254.
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = setCoordinate(left, criticalPlanes()[mPlane], right, axis);
            const double midHue = hueOf(mid);
            // Only the left hue is needed to choose the half, so no right hue is kept up to date.
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    // The ends are now at most one plane step apart on each axis, so their midpoint stands for the
    // 8-bit colour between them.
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// Inverts CAM16 for J by Newton's method on luminance; nothing when the colour is out of gamut.
std::optional<QRgb> findByJ(double hueRadians, double chroma, double y)
{
    const ViewingConditions &vc = standardConditions();
    // A first guess close enough for a few rounds to suffice: luminance 18.42 starts at about 47.
    double j = std::sqrt(y) * 11.0;
    const double tInner = tInnerCoefficient(vc);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // Undoes the last step of camFromRgb. The test avoids dividing by a zero lightness.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInner, 1.0 / 0.9);
        const double p2 = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z) / vc.nbb;
        // Length of (a, b), found by writing u of camFromRgb in terms of p2, a and b and solving
        // its equation for t. The constants 23, 11 and 108 come from that substitution.
        const double gamma =
            23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        // Solves the definitions of p2, a and b for the three adapted responses, then removes the
        // compression. With a and b at 0 all three are equal, as for a grey.
        const Vec3 scaled{unadapted((460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0),
                          unadapted((460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0),
                          unadapted((460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0)};
        const Vec3 linrgb = vc.linrgbFromScaledDiscount * scaled;
        // A negative channel means no sRGB colour fits this guess; solve then falls back to
        // bisectToLimit.
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return std::nullopt;
        const double fnj =
            yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2];
        // Also protects the Newton step below, which divides by fnj.
        if (fnj <= 0)
            return std::nullopt;
        // The fifth round is accepted without meeting the 0.002 tolerance. The upper gamut limit
        // is tested only on a final result, since an earlier guess may overshoot and come back.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return std::nullopt;
            return rgbFromLinrgb(linrgb);
        }
        // fn(j) grows roughly as j squared, so 2 fn(j) / j stands in for its derivative.
        j -= (fnj - y) * j / (2 * fnj);
    }
    return std::nullopt;
}

// Near-zero chroma and the extreme tones need no hue and become plain greys. Otherwise findByJ
// tries for the full chroma, and only if that fails does bisectToLimit give the strongest colour
// of the same hue and luminance.
QRgb solve(double hue, double chroma, double tone)
{
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return greyFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) / 180.0 * pi;
    const double y = yFromLstar(tone);
    if (const std::optional<QRgb> exact = findByJ(hueRadians, chroma, y))
        return *exact;
    return rgbFromLinrgb(bisectToLimit(y, hueRadians));
}

using Palette = TonalPalette MaterialScheme::*;

// Holds pointers to members rather than to values, so one table serves every MaterialScheme.
struct RoleTone {
    MaterialScheme::Role role;
    Palette palette;
    double tone;
};

// The role's text name is made from the member's own identifier, so the two cannot drift apart.
#define PAGELARK_ROLE(name, palette, tone)                                                         \
    {                                                                                              \
        {#name, &MaterialScheme::name}, &MaterialScheme::palette, tone                             \
    }

// Tones of the light scheme at standard contrast; every pair of colour and on-colour meets its
// contrast target at these tones, so none needs adjusting.
const RoleTone lightRoles[] = {
    PAGELARK_ROLE(primary, primaryPalette, 40),
    PAGELARK_ROLE(onPrimary, primaryPalette, 100),
    PAGELARK_ROLE(primaryContainer, primaryPalette, 90),
    PAGELARK_ROLE(onPrimaryContainer, primaryPalette, 30),
    PAGELARK_ROLE(secondary, secondaryPalette, 40),
    PAGELARK_ROLE(onSecondary, secondaryPalette, 100),
    PAGELARK_ROLE(secondaryContainer, secondaryPalette, 90),
    PAGELARK_ROLE(onSecondaryContainer, secondaryPalette, 30),
    PAGELARK_ROLE(tertiary, tertiaryPalette, 40),
    PAGELARK_ROLE(onTertiary, tertiaryPalette, 100),
    PAGELARK_ROLE(tertiaryContainer, tertiaryPalette, 90),
    PAGELARK_ROLE(onTertiaryContainer, tertiaryPalette, 30),
    PAGELARK_ROLE(error, errorPalette, 40),
    PAGELARK_ROLE(onError, errorPalette, 100),
    PAGELARK_ROLE(errorContainer, errorPalette, 90),
    PAGELARK_ROLE(onErrorContainer, errorPalette, 30),
    PAGELARK_ROLE(background, neutralPalette, 98),
    PAGELARK_ROLE(onBackground, neutralPalette, 10),
    PAGELARK_ROLE(surface, neutralPalette, 98),
    PAGELARK_ROLE(onSurface, neutralPalette, 10),
    PAGELARK_ROLE(surfaceVariant, neutralVariantPalette, 90),
    PAGELARK_ROLE(onSurfaceVariant, neutralVariantPalette, 30),
    PAGELARK_ROLE(outline, neutralVariantPalette, 50),
    PAGELARK_ROLE(outlineVariant, neutralVariantPalette, 80),
    PAGELARK_ROLE(shadow, neutralPalette, 0),
    PAGELARK_ROLE(scrim, neutralPalette, 0),
    PAGELARK_ROLE(inverseSurface, neutralPalette, 20),
    PAGELARK_ROLE(inverseOnSurface, neutralPalette, 95),
    PAGELARK_ROLE(inversePrimary, primaryPalette, 80),
    PAGELARK_ROLE(surfaceTint, primaryPalette, 40),
    PAGELARK_ROLE(surfaceDim, neutralPalette, 87),
    PAGELARK_ROLE(surfaceBright, neutralPalette, 98),
    PAGELARK_ROLE(surfaceContainerLowest, neutralPalette, 100),
    PAGELARK_ROLE(surfaceContainerLow, neutralPalette, 96),
    PAGELARK_ROLE(surfaceContainer, neutralPalette, 94),
    PAGELARK_ROLE(surfaceContainerHigh, neutralPalette, 92),
    PAGELARK_ROLE(surfaceContainerHighest, neutralPalette, 90),
};

#undef PAGELARK_ROLE

// Taken from the table, so a row added there reaches roles() without another edit.
constexpr std::size_t roleCount = std::size(lightRoles);

} // namespace

// Alpha is forced to opaque. Hue, chroma and tone are measured from the 8-bit colour, so after
// from() they describe the colour obtained, which can differ from the one requested.
Hct::Hct(QRgb rgb) : m_rgb(qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb)))
{
    const Cam cam = camFromRgb(m_rgb);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    m_tone = lstarFromRgb(m_rgb);
}

Hct Hct::fromRgb(QRgb rgb)
{
    return Hct(rgb);
}

Hct Hct::from(double hue, double chroma, double tone)
{
    return Hct(solve(hue, chroma, tone));
}

// Solved anew on each call. Tone 0 gives black and tone 100 white, whatever the palette's hue and
// chroma.
QRgb TonalPalette::tone(double tone) const
{
    return solve(m_hue, m_chroma, tone);
}

// Only the hue of the seed shapes the palettes; their chromas are fixed, so a dull and a vivid
// seed of equal hue give the same role colours.
MaterialScheme MaterialScheme::tonalSpot(QRgb seed)
{
    const double hue = Hct::fromRgb(seed).hue();
    MaterialScheme scheme;
    scheme.seed = seed;
    scheme.primaryPalette = TonalPalette(hue, 36.0);
    scheme.secondaryPalette = TonalPalette(hue, 16.0);
    // The sum can pass a full turn: a hue of 330 gives 30.
    scheme.tertiaryPalette = TonalPalette(sanitizeDegrees(hue + 60.0), 24.0);
    scheme.neutralPalette = TonalPalette(hue, 6.0);
    scheme.neutralVariantPalette = TonalPalette(hue, 8.0);
    // Independent of the seed, so errors stay red in every scheme.
    scheme.errorPalette = TonalPalette(25.0, 84.0);
    // Reads the palettes through the member pointers, so all six must be set before this loop.
    for (const RoleTone &r : lightRoles)
        scheme.*r.role.color = (scheme.*r.palette).tone(r.tone);
    return scheme;
}

// The array is built once and lives until the program ends, so the returned span stays valid. Its
// order is that of lightRoles.
std::span<const MaterialScheme::Role> MaterialScheme::roles()
{
    static const std::array<Role, roleCount> all = [] {
        std::array<Role, roleCount> out{};
        for (std::size_t i = 0; i < roleCount; ++i)
            out[i] = lightRoles[i].role;
        return out;
    }();
    return all;
}
