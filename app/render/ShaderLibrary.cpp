#include "app/render/ShaderLibrary.h"

namespace TintoryApp {

namespace {

// --- shared pieces -------------------------------------------------------------------------

// Every mesh shader: world position, normal and texture coordinate for the fragment stage.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUV = aUV;
  gl_Position = uViewProj * world;
}
)";

// Soft lighting for a casual look: one directional light with a wrapped diffuse term, a sky /
// ground ambient and a gentle highlight.
const char* const kLighting = R"(
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;

vec3 SurfaceNormal() {
  vec3 n = normalize(vNormal);
  return gl_FrontFacing ? n : -n;
}
vec3 ViewDir() { return normalize(uCameraPos - vWorldPos); }
vec3 Ambient(vec3 n) { return mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5); }
float WrapDiffuse(vec3 n) {
  float d = dot(n, uLightDir) * 0.5 + 0.5;
  return d * d;
}
float Highlight(vec3 n, vec3 v, float power) {
  vec3 h = normalize(uLightDir + v);
  return pow(max(dot(n, h), 0.0), power);
}
vec3 Lit(vec3 albedo, vec3 n, vec3 v, float gloss) {
  vec3 c = albedo * (Ambient(n) + uLightColor * WrapDiffuse(n));
  return c + uLightColor * Highlight(n, v, mix(8.0, 96.0, gloss)) * (0.08 + 0.4 * gloss);
}
// Surfaces seen edge-on darken a little, so bright glowing shapes still read as round.
float EdgeShade(vec3 n, vec3 v) { return mix(0.72, 1.0, sqrt(max(dot(n, v), 0.0))); }
)";

const char* const kStandardFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform vec4 uTint;
void main() {
  vec4 albedo = texture(_MainTex, vUV) * _Color * uTint;
  vec3 n = SurfaceNormal();
  vec3 v = ViewDir();
  vec3 c = (Lit(albedo.rgb, n, v, _Glossiness) + _EmissionColor.rgb) * EdgeShade(n, v);
  fragColor = vec4(c, albedo.a);
}
)";

// The object to paint: the paint texture (white where unpainted) tints the main texture, so
// painted texels show the brush colour and the rest the object's own look. The paint's alpha
// is the object's: a see-through level starts with clear paint and shows only what is painted.
const char* const kPaintableFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _PaintTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform vec4 uTint;
void main() {
  vec4 base = texture(_MainTex, vUV) * _Color * uTint;
  vec4 paint = texture(_PaintTex, vUV);
  float alpha = base.a * paint.a;
  if (alpha < 0.004) discard;
  vec3 albedo = base.rgb * paint.rgb;
  vec3 c = Lit(albedo, SurfaceNormal(), ViewDir(), _Glossiness) + _EmissionColor.rgb;
  fragColor = vec4(c, alpha);
}
)";

// See-through glass: nearly clear where it faces the camera, brighter and more opaque towards
// the silhouette (the rim), with a sharp highlight.
const char* const kGlassFragment = R"(
uniform vec4 _Color;
uniform vec4 _RimColor;
uniform float _RimPower;
uniform vec4 uTint;
void main() {
  vec4 tint = _Color * uTint;
  vec3 n = SurfaceNormal();
  vec3 v = ViewDir();
  float facing = abs(dot(n, v));
  float rim = pow(1.0 - facing, max(_RimPower, 0.5));
  float spark = Highlight(n, v, 120.0) * 1.6;
  vec3 body = tint.rgb * (Ambient(n) * 0.5 + 0.6);
  vec3 c = mix(body, _RimColor.rgb, clamp(rim * 0.85, 0.0, 1.0)) + uLightColor * spark;
  float a = tint.a * 0.45 + rim * _RimColor.a * 0.75 + spark;
  fragColor = vec4(c, clamp(a, 0.0, 1.0));
}
)";

// The liquid: waves ("_WaveScale") and slosh ("_WobbleX", "_WobbleZ") move the top of the body
// in world units, so they look the same however far the liquid has grown.
const char* const kLiquidVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec2 uLocalSpanY;
uniform float uTime;
uniform float _WaveScale;
uniform float _WobbleX;
uniform float _WobbleZ;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out float vHeight;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  float height = clamp((aPosition.y - uLocalSpanY.x) / max(uLocalSpanY.y, 1e-5), 0.0, 1.0);
  vec3 rel = world.xyz - uModel[3].xyz;
  float bodyHeight = length(uModel[1].xyz) * uLocalSpanY.y;
  float wave = sin(rel.x * 9.0 + uTime * 5.0) * 0.6 + sin(rel.z * 11.0 - uTime * 6.3) * 0.4;
  float lift = _WaveScale * 0.04 * wave * min(1.0, bodyHeight * 2.0);
  lift += (rel.x * _WobbleX + rel.z * _WobbleZ) * 2.0;
  world.y += lift * height * height;
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUV = aUV;
  vHeight = height;
  gl_Position = uViewProj * world;
}
)";

const char* const kLiquidFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform vec4 uTint;
in float vHeight;
void main() {
  vec4 albedo = texture(_MainTex, vUV) * _Color * uTint;
  vec3 n = SurfaceNormal();
  vec3 v = ViewDir();
  // Deeper down the colour is richer; light scattered inside keeps the body bright.
  vec3 body = albedo.rgb * mix(0.86, 1.0, vHeight);
  vec3 c = Lit(body, n, v, 0.7) * 0.85 + body * 0.3;
  float top = smoothstep(0.6, 0.95, n.y);
  c = mix(c, c * 0.85 + albedo.rgb * 0.25 + uSkyColor * 0.08, top);
  c += _EmissionColor.rgb;
  fragColor = vec4(c, albedo.a);
}
)";

const char* const kUnlitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 uTint;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUV) * _Color * uTint; }
)";

// Inverted hull: the mesh pushed out along its normals with its front faces culled, so only a
// band around the silhouette shows.
const char* const kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform float _Outline;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
void main() {
  vec3 n = uNormalMatrix * aNormal;
  float len = length(n);
  vec4 world = uModel * vec4(aPosition, 1.0);
  if (len > 1e-6) world.xyz += n / len * _Outline;
  vWorldPos = world.xyz;
  vNormal = n;
  vUV = aUV;
  gl_Position = uViewProj * world;
}
)";

// The hull's far side, seen through a see-through object, reads as a light unpainted surface;
// only where it turns away from the eye (the silhouette) it draws the line in _Color.
const char* const kOutlineFragment = R"(
uniform vec4 _Color;
uniform vec4 _FillColor;
uniform vec4 uTint;
uniform vec3 uCameraPos;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float facing = abs(dot(n, normalize(uCameraPos - vWorldPos)));
  float line = 1.0 - smoothstep(0.18, 0.32, facing);
  fragColor = mix(_FillColor, _Color, line) * uTint;
}
)";

// What the particle and stream vertex shaders share: the direction across a piece that runs
// along `axis` at `at`, turned to face the camera (the camera's right where the piece points
// straight at it).
const char* const kFacingSide = R"(
uniform vec3 uCameraPos;
uniform vec3 uCameraRight;
vec3 FacingSide(vec3 axis, vec3 at) {
  vec3 side = cross(axis, normalize(uCameraPos - at));
  float sl = length(side);
  return sl > 1e-4 ? side / sl : uCameraRight;
}
)";

// Billboards: one quad per particle, facing the camera, in the particle's colour. A particle
// with a trail becomes a capsule from its centre back along the trail: poured liquid reads as a
// stream and sparks as streaks. vCorner runs -1..1 across and -(1 + vLength)..1 along it.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aTrail;
uniform mat4 uViewProj;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out float vLength;
void main() {
  vec3 c = aCenterSize.xyz;
  float s = max(aCenterSize.w, 1e-5);
  vec3 trail = aTrail.xyz;
  // At most three widths long: enough to close the gaps of a fast stream, and a software
  // rasteriser is not asked to fill long overlapping streaks.
  float len = min(length(trail), s * 3.0);
  vec3 p;
  if (len > s * 0.05) {
    vec3 axis = normalize(trail);
    vec3 side = FacingSide(axis, c);
    float along = mix(-(len + s * 0.5), s * 0.5, aCorner.y + 0.5);
    p = c + axis * along;
    p += side * aCorner.x * s;
    vLength = 2.0 * len / s;
    vCorner = vec2(aCorner.x * 2.0, along / (s * 0.5));
  } else {
    p = c + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * s;
    vLength = 0.0;
    vCorner = aCorner * 2.0;
  }
  vColor = aColor;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// What the particle fragment shaders share: the billboard's inputs and the round shape, drawn
// out along the trail. Disc() gives the point in the unit disc and leaves out what is outside;
// a taper above 0 narrows a streak's tail behind its head.
const char* const kParticleDisc = R"(
in vec2 vCorner;
in vec4 vColor;
in float vLength;
layout(location = 0) out vec4 fragColor;
vec2 Disc(float taper, out float r) {
  float behind = vLength > 0.0 ? clamp(-vCorner.y / (vLength + 1.0), 0.0, 1.0) : 0.0;
  vec2 q = vec2(vCorner.x / (1.0 - taper * behind), vCorner.y - clamp(vCorner.y, -vLength, 0.0));
  r = length(q);
  if (r > 1.0) discard;
  return q;
}
)";

// A round droplet with a soft edge and a small highlight; streaks narrow behind their head.
const char* const kParticleFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
void main() {
  float r;
  vec2 q = Disc(0.6, r);
  float edge = 1.0 - smoothstep(0.7, 1.0, r);
  vec3 n = vec3(q, sqrt(max(0.0, 1.0 - r * r)));
  vec3 l = normalize(vec3(-0.45, 0.6, 0.65));
  float shade = 0.78 + 0.3 * dot(n, l);
  float spark = pow(max(dot(n, l), 0.0), 28.0) * 0.45;
  vec4 tex = texture(_MainTex, q * 0.5 + 0.5);
  vec4 c = vColor * _TintColor * tex;
  fragColor = vec4(c.rgb * shade + vec3(spark), c.a * edge);
}
)";

// A glowing spark: a white-hot core inside a halo of its colour (fireworks, sparkles).
const char* const kSparkFragment = R"(
uniform vec4 _TintColor;
void main() {
  float r;
  Disc(0.0, r);
  // Fainter towards the tail of a streak.
  float tail = vLength > 0.0 ? clamp(1.0 + vCorner.y / (vLength + 1.0), 0.25, 1.0) : 1.0;
  float halo = pow(1.0 - r, 1.5);
  float core = smoothstep(0.55, 0.0, r);
  vec4 c = vColor * _TintColor;
  vec3 rgb = mix(c.rgb, vec3(1.0), core * 0.85);
  fragColor = vec4(rgb, c.a * clamp(halo * 1.6, 0.0, 1.0) * tail);
}
)";

// Poured liquid: one instance per piece of a stream ribbon, from aFrom to aTo (xyz; w the width
// there), facing the camera. Inside a run of pieces the neighbours share their joints and just
// meet (running on a little past them, to close the wedge where the ribbon bends); a width given
// negative marks an end of the run, which runs a half width past its point and is rounded off.
// The joints waver a little with time, the same for both pieces that share them, so the stream
// moves without tearing.
const char* const kStreamVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aFrom;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aTo;
uniform mat4 uViewProj;
uniform float uTime;
out vec4 vColor;
out float vAcross;
out float vAlong;
out float vLength;
out float vHalfWidth;
out float vHeight;
out vec2 vRound;
void main() {
  vec3 d = aTo.xyz - aFrom.xyz;
  float len = length(d);
  vec3 axis = len > 1e-5 ? d / len : vec3(0.0, -1.0, 0.0);
  bool atFrom = aCorner.y < 0.0;
  vec3 joint = atFrom ? aFrom.xyz : aTo.xyz;
  float w = atFrom ? aFrom.w : aTo.w;
  float hw = 0.5 * max(abs(w), 1e-5);
  float past = w < 0.0 ? hw : hw * 0.3;
  vec3 side = FacingSide(axis, joint);
  float along = atFrom ? -past : len + past;
  float waver = sin(dot(joint, vec3(4.0, 9.0, 3.0)) - uTime * 6.0) * hw * 0.18;
  vec3 p = aFrom.xyz + axis * along + side * (aCorner.x * 2.0 * hw + waver);
  vColor = aColor;
  vAcross = aCorner.x * 2.0;
  vAlong = along;
  vLength = len;
  vHalfWidth = hw;
  vHeight = p.y;
  vRound = vec2(aFrom.w < 0.0 ? 1.0 : 0.0, aTo.w < 0.0 ? 1.0 : 0.0);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// A round tube of liquid: darker at its sides, a soft highlight running down its left, which
// flickers as the liquid flows. A pale liquid leaves no room above it for the highlight, so its
// body is toned down a little and its rim drawn darker and cooler: a white stream still reads as
// a tube of liquid against white glass or a pale sky.
const char* const kStreamFragment = R"(
uniform vec4 _TintColor;
uniform float uTime;
in vec4 vColor;
in float vAcross;
in float vAlong;
in float vLength;
in float vHalfWidth;
in float vHeight;
in vec2 vRound;
layout(location = 0) out vec4 fragColor;
void main() {
  float over = vAlong < 0.0 ? vAlong * vRound.x : max(vAlong - vLength, 0.0) * vRound.y;
  float r = length(vec2(vAcross, over / vHalfWidth));
  if (r > 1.0) discard;
  float edge = 1.0 - smoothstep(0.86, 1.0, r);
  vec4 c = vColor * _TintColor;
  float pale = smoothstep(0.55, 0.95, dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  float nz = sqrt(max(0.0, 1.0 - vAcross * vAcross));
  float shade = (0.74 + 0.3 * (nz * 0.85 - vAcross * 0.35)) * (1.0 - 0.12 * pale);
  float rim = smoothstep(0.6, 0.97, r) * mix(0.35, 0.75, pale);
  vec3 rimTone = mix(c.rgb * 0.62, vec3(0.42, 0.5, 0.64), 0.5 * pale);
  float band = (vAcross + 0.4) / 0.2;
  float flow = 0.75 + 0.25 * sin(vHeight * 26.0 + uTime * 16.0);
  float highlight = exp(-band * band) * 0.5 * flow;
  vec3 rgb = mix(c.rgb * shade, rimTone, rim) + vec3(highlight);
  fragColor = vec4(min(rgb, vec3(1.0)), c.a * edge);
}
)";

// The fill line: a projector that lights a thin slab at its far plane, so on the vessel's
// walls it draws a ring at the height to fill to. Surfaces facing the projector (the liquid's
// top, the stand) are left alone.
const char* const kFillLineFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Width;
uniform mat4 uProjectorView;
uniform mat4 uProjectorProj;
uniform vec3 uProjectorDir;
uniform float uProjectorFar;
uniform vec3 uCameraPos;
uniform vec4 uTint;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 eye = uProjectorView * vec4(vWorldPos, 1.0);
  vec4 clip = uProjectorProj * eye;
  vec3 ndc = clip.xyz / clip.w;
  if (clip.w <= 0.0 || abs(ndc.x) > 1.0 || abs(ndc.y) > 1.0) discard;
  float halfWidth = max(_Width, 1e-4) * 0.5;
  float band = 1.0 - smoothstep(halfWidth * 0.5, halfWidth, abs(eye.z - uProjectorFar));
  float facing = abs(dot(normalize(vNormal), uProjectorDir));
  band *= 1.0 - smoothstep(0.55, 0.85, facing);
  // One wall of a thick glass only (the side towards the eye), or each dash shows twice.
  if (dot(vNormal, uCameraPos - vWorldPos) < 0.0) discard;
  if (band <= 0.0) discard;
  // Read as a mark on the glass, not its bottom edge: a white core with a dark border, broken
  // into dashes around the vessel.
  float around = atan(eye.y, eye.x) * (24.0 / 6.2831853);
  float dash = smoothstep(0.18, 0.28, abs(fract(around) - 0.5));
  if (dash <= 0.0) discard;
  float core = 1.0 - smoothstep(halfWidth * 0.45, halfWidth * 0.7, abs(eye.z - uProjectorFar));
  vec4 c = texture(_MainTex, ndc.xy * 0.5 + 0.5) * _Color * uTint;
  vec3 rgb = mix(vec3(0.1, 0.14, 0.3), c.rgb, core);
  fragColor = vec4(rgb, max(c.a, 0.85) * band * dash);
}
)";

const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Overlay modes: 0 textured, 1 signed-distance text (edge at 0.5), 2 horizontal gradient.
const char* const kOverlayFragment = R"(
uniform sampler2D uTexture;
uniform int uMode;
uniform vec4 uGradientColor0;
uniform vec4 uGradientColor1;
uniform vec2 uGradientTimes;
uniform float uSoftness;
in vec2 vUV;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUV);
  if (uMode == 1) {
    float w = max(uSoftness * 0.5, fwidth(t.a) * 0.75);
    float a = smoothstep(0.5 - w, 0.5 + w, t.a);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  } else if (uMode == 2) {
    float span = uGradientTimes.y - uGradientTimes.x;
    float k = abs(span) < 1e-5 ? step(uGradientTimes.x, vUV.x)
                               : clamp((vUV.x - uGradientTimes.x) / span, 0.0, 1.0);
    fragColor = mix(uGradientColor0, uGradientColor1, k) * vColor * t;
  } else {
    fragColor = t * vColor;
  }
}
)";

const char* const kBlitVertex = R"(
layout(location = 0) in vec2 aPosition;
out vec2 vUV;
void main() {
  vUV = aPosition * 0.5 + 0.5;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kBlitCopyFragment = R"(
uniform sampler2D _MainTex;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUV); }
)";

const char* const kBlitTintFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUV) * _Color; }
)";

// Ripple height field around mid grey (0.5 = at rest). Eight bits would leave small waves
// stepping in place for ever, so a height is kept in two channels: red the coarse part, green the
// fine one (mid grey everywhere still reads as at rest).
const char* const kRippleHeight = R"(
float Height(vec4 t) { return t.r + t.g / 255.0 - 0.5; }
vec4 PackHeight(float h) {
  float v = clamp(h + 0.5, 0.0, 1.0) * 255.0;
  float coarse = floor(v);
  return vec4(coarse / 255.0, v - coarse, 0.5, 1.0);
}
)";

// Pass 0: a finger pressing the surface down at "_MousePos" (texture space; a rain drop's unit
// vector is folded into it), a dent of radius "_DropSize" hundredths of the texture. The surface
// is pulled towards the dent rather than dug deeper, so a finger held still keeps one dent.
const char* const kRippleDropFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _MousePos;
uniform float _DropSize;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
void main() {
  float h = Height(texture(_MainTex, vUV));
  vec2 centre = (_MousePos.x < 0.0 || _MousePos.y < 0.0 || _MousePos.x > 1.0 || _MousePos.y > 1.0)
                    ? _MousePos.xy * 0.5 + 0.5
                    : _MousePos.xy;
  float radius = max(_DropSize, 0.05) * 0.01;
  float d = length(vUV - centre) / radius;
  float dent = -0.3 * exp(-d * d);
  float w = 1.0 - smoothstep(0.0, 2.0, d);
  h -= max(h - dent, 0.0) * w;
  fragColor = PackHeight(h);
}
)";

// Pass 1: one step of the two-buffer wave equation, damped. Outside the round surface nothing
// moves, so waves turn back at the glass's wall instead of at the square's edge.
const char* const kRippleStepFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _PrevTex;
uniform float _Damping;
uniform vec2 uTexelSize;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
void main() {
  float l = Height(texture(_MainTex, vUV - vec2(uTexelSize.x, 0.0)));
  float r = Height(texture(_MainTex, vUV + vec2(uTexelSize.x, 0.0)));
  float d = Height(texture(_MainTex, vUV - vec2(0.0, uTexelSize.y)));
  float u = Height(texture(_MainTex, vUV + vec2(0.0, uTexelSize.y)));
  float prev = Height(texture(_PrevTex, vUV));
  float h = ((l + r + d + u) * 0.5 - prev) * clamp(_Damping, 0.0, 1.0);
  if (length(vUV - 0.5) > 0.5) h = 0.0;
  fragColor = PackHeight(h);
}
)";

// Ripples on a liquid's top, from the height field in _MainTex (packed as above): only light and
// shade, so the liquid's own colour still reads. Slopes turned to the light brighten, those turned
// away darken; _Tilt steepens the slopes for the light, _TexelStep is one texel of the field.
const char* const kLiquidRipplesFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Tilt;
uniform float _TexelStep;
float Level(vec2 uv) {
  vec4 t = texture(_MainTex, uv);
  return t.r + t.g / 255.0;
}
void main() {
  vec2 e = vec2(_TexelStep, 0.0);
  float dx = Level(vUV + e.xy) - Level(vUV - e.xy);
  float dz = Level(vUV + e.yx) - Level(vUV - e.yx);
  float inside = 1.0 - smoothstep(0.44, 0.5, length(vUV - 0.5));
  vec3 n = normalize(vec3(-dx * _Tilt, 1.0, -dz * _Tilt));
  vec3 v = ViewDir();
  vec3 up = vec3(0.0, 1.0, 0.0);
  float glint = max(Highlight(n, v, 24.0) - Highlight(up, v, 24.0), 0.0);
  float facing = dot(n, uLightDir) - dot(up, uLightDir);
  float bright = (glint * 1.2 + max(facing, 0.0) * 2.0) * inside;
  float dark = max(-facing, 0.0) * 1.5 * inside;
  vec3 light = mix(_Color.rgb, vec3(1.0), 0.7);
  fragColor = bright >= dark ? vec4(light, min(bright, 0.8))
                             : vec4(_Color.rgb * 0.4, min(dark, 0.4));
}
)";

// A shallow swell over a liquid's top, drawn as light only: slopes turned to the light brighten,
// those turned away darken a little, and a glint runs where the swell faces the camera. Kept
// within the liquid's round top (_CenterX, _CenterZ, _Radius), faded by _Strength.
const char* const kLiquidSwellFragment = R"(
uniform vec4 _Color;
uniform float _CenterX;
uniform float _CenterZ;
uniform float _Radius;
uniform float _Tilt;
uniform float _Strength;
void main() {
  float r = distance(vWorldPos.xz, vec2(_CenterX, _CenterZ));
  float inside = 1.0 - smoothstep(_Radius - 0.12, _Radius - 0.03, r);
  vec3 n = normalize(vNormal);
  if (n.y < 0.0) n = -n;
  // The swell is low; its slopes are steepened for the light so that it reads from afar.
  n = normalize(vec3(n.x * _Tilt, n.y, n.z * _Tilt));
  vec3 v = ViewDir();
  vec3 up = vec3(0.0, 1.0, 0.0);
  float glint = max(Highlight(n, v, 24.0) - Highlight(up, v, 24.0), 0.0);
  float facing = dot(n, uLightDir) - dot(up, uLightDir);
  float k = inside * clamp(_Strength, 0.0, 1.0);
  float bright = (glint * 1.2 + max(facing, 0.0) * 2.0) * k;
  float dark = max(-facing, 0.0) * 1.5 * k;
  vec3 light = mix(_Color.rgb, vec3(1.0), 0.7);
  fragColor = bright >= dark ? vec4(light, min(bright, 0.8))
                             : vec4(_Color.rgb * 0.4, min(dark, 0.35));
}
)";

// Impact rings on a liquid's top, drawn on a mesh of bands, one band around each live ring. Its
// vertices carry their ring: the normal slot holds the ring's radius, strength and crest width,
// the texture coordinate the offset from the ring's centre (world units).
const char* const kImpactRingsVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vRing;
out vec2 vFromCentre;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vRing = aNormal;
  vFromCentre = aUV;
  gl_Position = uViewProj * world;
}
)";

// Each ring a bright thin crest with a soft trough inside it, both in the liquid's own colour
// (_Color): the crest lightened, the trough deepened, so the liquid still shows through. Kept
// within the liquid's round top (_CenterX, _CenterZ, _Radius).
const char* const kImpactRingsFragment = R"(
uniform vec4 _Color;
uniform float _CenterX;
uniform float _CenterZ;
uniform float _Radius;
in vec3 vWorldPos;
in vec3 vRing;
in vec2 vFromCentre;
layout(location = 0) out vec4 fragColor;
void main() {
  float x = (length(vFromCentre) - vRing.x) / vRing.z;
  float t = x + 1.7;
  float r = distance(vWorldPos.xz, vec2(_CenterX, _CenterZ));
  float k = vRing.y * (1.0 - smoothstep(_Radius - 0.05, _Radius, r));
  float crest = exp(-x * x * 1.4) * k;
  float trough = exp(-t * t * 0.6) * k * 0.5;
  vec3 light = mix(_Color.rgb, vec3(1.0), 0.9);
  vec3 deep = _Color.rgb * 0.55;
  float a = max(crest, trough);
  fragColor = vec4(mix(deep, light, crest / max(crest + trough, 1e-4)), min(a, 0.9));
}
)";

const glm::vec4 kWhite(1.0f);
const glm::vec4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);

ShaderDef MeshShader(const char* name, const char* fragment, bool lit) {
  ShaderDef d;
  d.name = name;
  d.layout = VertexLayout::Mesh;
  d.vertex = kMeshVertex;
  d.fragment = lit ? std::string(kLighting) + fragment : std::string(fragment);
  d.defaults = {{"_Color", kWhite}, {"_EmissionColor", kBlack}, {"uTint", kWhite}};
  return d;
}

std::vector<ShaderDef> MakeSurfaceShaders() {
  std::vector<ShaderDef> out;

  ShaderDef standard = MeshShader("Standard", kStandardFragment, true);
  standard.defaults.push_back({"_Glossiness", glm::vec4(0.5f)});
  out.push_back(standard);

  ShaderDef transparent = MeshShader("Transparent", kStandardFragment, true);
  transparent.blend = BlendMode::Alpha;
  transparent.transparentByDefault = true;
  transparent.depthWrite = false;
  transparent.defaults.push_back({"_Glossiness", glm::vec4(0.5f)});
  out.push_back(transparent);

  ShaderDef paintable = MeshShader("Paintable", kPaintableFragment, true);
  paintable.blend = BlendMode::Alpha;  // stays in its queue; clear paint lets the outline show
  paintable.defaults.push_back({"_Glossiness", glm::vec4(0.35f)});
  out.push_back(paintable);

  ShaderDef glass = MeshShader("Glass", kGlassFragment, true);
  glass.blend = BlendMode::Alpha;
  glass.transparentByDefault = true;
  glass.depthWrite = false;
  glass.defaults.push_back({"_RimColor", glm::vec4(1.0f, 1.0f, 1.0f, 0.9f)});
  glass.defaults.push_back({"_RimPower", glm::vec4(2.5f)});
  out.push_back(glass);

  ShaderDef liquid = MeshShader("Liquid", kLiquidFragment, true);
  liquid.vertex = kLiquidVertex;
  liquid.blend = BlendMode::Alpha;  // stays in its queue: drawn (and depth-written) as a body
  out.push_back(liquid);

  out.push_back(MeshShader("Unlit", kUnlitFragment, false));

  ShaderDef sprite = MeshShader("Sprite", kUnlitFragment, false);
  sprite.blend = BlendMode::Alpha;
  sprite.transparentByDefault = true;
  sprite.cull = CullMode::None;
  sprite.depthWrite = false;
  out.push_back(sprite);

  ShaderDef outline = MeshShader("Outline", kOutlineFragment, false);
  outline.vertex = kOutlineVertex;
  outline.cull = CullMode::Front;
  outline.defaults.push_back({"_Outline", glm::vec4(0.02f)});
  outline.defaults.push_back({"_FillColor", glm::vec4(0.96f, 0.95f, 0.92f, 1.0f)});
  out.push_back(outline);

  ShaderDef particle;
  particle.name = "Particle";
  particle.layout = VertexLayout::Particle;
  particle.vertex = std::string(kFacingSide) + kParticleVertex;
  particle.fragment = std::string(kParticleDisc) + kParticleFragment;
  particle.blend = BlendMode::Alpha;
  particle.transparentByDefault = true;
  particle.cull = CullMode::None;
  particle.depthWrite = false;
  particle.defaults = {{"_TintColor", kWhite}};
  out.push_back(particle);

  ShaderDef spark = particle;
  spark.name = "Spark";
  spark.fragment = std::string(kParticleDisc) + kSparkFragment;
  out.push_back(spark);

  ShaderDef stream = particle;
  stream.name = "Stream";
  stream.vertex = std::string(kFacingSide) + kStreamVertex;
  stream.fragment = kStreamFragment;
  out.push_back(stream);

  ShaderDef rings = MeshShader("ImpactRings", kImpactRingsFragment, false);
  rings.vertex = kImpactRingsVertex;
  rings.cull = CullMode::None;
  rings.blend = BlendMode::Alpha;
  rings.transparentByDefault = true;
  rings.depthWrite = false;
  rings.defaults.push_back({"_Radius", glm::vec4(0.5f)});
  out.push_back(rings);

  ShaderDef swell = MeshShader("LiquidSwell", kLiquidSwellFragment, true);
  swell.blend = BlendMode::Alpha;
  swell.transparentByDefault = true;
  swell.depthWrite = false;
  swell.cull = CullMode::None;
  swell.defaults.push_back({"_Radius", glm::vec4(0.5f)});
  swell.defaults.push_back({"_Tilt", glm::vec4(20.0f)});
  swell.defaults.push_back({"_Strength", glm::vec4(0.0f)});
  out.push_back(swell);

  ShaderDef ripples = MeshShader("LiquidRipples", kLiquidRipplesFragment, true);
  ripples.blend = BlendMode::Alpha;
  ripples.transparentByDefault = true;
  ripples.depthWrite = false;
  ripples.defaults.push_back({"_Tilt", glm::vec4(12.0f)});
  ripples.defaults.push_back({"_TexelStep", glm::vec4(1.0f / 128.0f)});
  out.push_back(ripples);

  // Thin cloth (a pennant): lit like Standard, seen from both sides.
  ShaderDef cloth = MeshShader("Cloth", kStandardFragment, true);
  cloth.cull = CullMode::None;
  cloth.defaults.push_back({"_Glossiness", glm::vec4(0.3f)});
  out.push_back(cloth);

  ShaderDef fillLine = MeshShader("FillLine", kFillLineFragment, false);
  fillLine.blend = BlendMode::Alpha;
  fillLine.transparentByDefault = true;
  fillLine.cull = CullMode::None;
  fillLine.depthWrite = false;
  fillLine.defaults.push_back({"_Width", glm::vec4(0.05f)});
  out.push_back(fillLine);
  return out;
}

ShaderDef BlitShader(const char* name, const std::string& fragment) {
  ShaderDef d;
  d.name = name;
  d.layout = VertexLayout::Blit;
  d.vertex = kBlitVertex;
  d.fragment = fragment;
  d.cull = CullMode::None;
  d.depthWrite = false;
  d.defaults = {{"_Color", kWhite}, {"_DropSize", glm::vec4(1.0f)}, {"_Damping", glm::vec4(1.0f)}};
  return d;
}

}  // namespace

std::string Prelude(bool es) {
  // Samplers too: at their default low precision a texel may come back rounded, which loses
  // the fine channel of a ripple height.
  return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              "precision highp sampler2D;\n"
            : "#version 330 core\n";
}

const std::vector<ShaderDef>& SurfaceShaders() {
  static const std::vector<ShaderDef> shaders = MakeSurfaceShaders();
  return shaders;
}

const ShaderDef* FindSurfaceShader(std::string_view name) {
  for (const ShaderDef& d : SurfaceShaders())
    if (d.name == name) return &d;
  return nullptr;
}

const std::vector<BlitPassDef>& BlitPasses() {
  static const std::vector<BlitPassDef> passes = {
      {"BlitCopy", 0, BlitShader("BlitCopy#0", kBlitCopyFragment)},
      {"RippleSimulation", 0,
       BlitShader("RippleSimulation#0", std::string(kRippleHeight) + kRippleDropFragment)},
      {"RippleSimulation", 1,
       BlitShader("RippleSimulation#1", std::string(kRippleHeight) + kRippleStepFragment)},
      // Surface shaders drawn into a render texture show the source through their tint.
      {"Unlit", 0, BlitShader("Unlit#0", kBlitTintFragment)},
      {"Sprite", 0, BlitShader("Sprite#0", kBlitTintFragment)},
  };
  return passes;
}

const ShaderDef& OverlayShader() {
  static const ShaderDef d = [] {
    ShaderDef s;
    s.name = "Overlay";
    s.layout = VertexLayout::Overlay;
    s.vertex = kOverlayVertex;
    s.fragment = kOverlayFragment;
    s.blend = BlendMode::Alpha;
    s.cull = CullMode::None;
    s.depthWrite = false;
    return s;
  }();
  return d;
}

const ShaderDef& BlitCopyShader() {
  static const ShaderDef d = BlitShader("BlitCopy", kBlitCopyFragment);
  return d;
}

}  // namespace TintoryApp
