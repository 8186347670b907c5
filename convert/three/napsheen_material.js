// napSheen for three.js: the very material, not a fit, as a ShaderMaterial
// lit by three.js's own lights (directional, point, spot, ambient,
// hemisphere, light probes; shadows when the renderer casts them).
//
// Per light, with n the normal, v towards the viewer, l towards the light and
// L the light's colour times its intensity over pi (the light a renderer's
// sample delivers in napSheen's terms: a directional light of intensity pi is
// napSheen's light 1), where n.l > 0:
//
//   diffuse_color * L * (n.l)
//   + sheen_color * L * ( retro_weight * max(l.v, 0)^(1/retro_spread)
//                       + (n.l) * sqrt(1 - max(n.v, 0)^2)^horizon_exponent )
//
// plus ambient_scale * ambient_color, and diffuse_color times the irradiance
// of the ambient, hemisphere and probe lights over pi (napSheen's indirect
// light). The fields are napSheen's, by their names in napSheen.mi; colours
// are linear RGB. A light behind the surface gives nothing, as a renderer
// delivers no sample from behind it.
import { Color, ShaderMaterial, UniformsLib, UniformsUtils } from "three";

// The declaration's defaults (shader/napSheen.mi).
export const napSheenDefaults = Object.freeze({
  ambient_scale: [1, 1, 1],
  ambient_color: [0.002, 0.002, 0.002],
  diffuse_color: [0.05, 0.003, 0.0045],
  retro_weight: 0.08,
  horizon_exponent: 16,
  sheen_color: [0.6, 0.14, 0.13],
  retro_spread: 0.12,
});

const vertexShader = /* glsl */ `
varying vec3 vViewPosition;
#include <common>
#include <normal_pars_vertex>
#include <morphtarget_pars_vertex>
#include <skinning_pars_vertex>
#include <shadowmap_pars_vertex>
#include <logdepthbuf_pars_vertex>
#include <clipping_planes_pars_vertex>
void main() {
	#include <beginnormal_vertex>
	#include <morphnormal_vertex>
	#include <skinbase_vertex>
	#include <skinnormal_vertex>
	#include <defaultnormal_vertex>
	#include <normal_vertex>
	#include <begin_vertex>
	#include <morphtarget_vertex>
	#include <skinning_vertex>
	#include <project_vertex>
	#include <logdepthbuf_vertex>
	#include <clipping_planes_vertex>
	vViewPosition = - mvPosition.xyz;
	#include <worldpos_vertex>
	#include <shadowmap_vertex>
	#include <fog_vertex>
}
`;

const fragmentShader = /* glsl */ `
uniform vec3 napSheenAmbient; // ambient_scale * ambient_color
uniform vec3 napSheenDiffuseColor;
uniform vec3 napSheenSheenColor;
uniform float napSheenRetroWeight;
uniform float napSheenHorizonExponent;
uniform float napSheenRetroSpread;
varying vec3 vViewPosition;

#include <common>
#include <packing>
#include <fog_pars_fragment>
#include <bsdfs>
#include <lights_pars_begin>
#include <normal_pars_fragment>
#include <shadowmap_pars_fragment>
#include <logdepthbuf_pars_fragment>
#include <clipping_planes_pars_fragment>

struct NapSheenMaterial {
	vec3 diffuseColor;
	vec3 sheenColor;
	float retroWeight;
	float horizonExponent;
	float retroSpread;
};

// pow() without GLSL's undefined cases: a zero base gives 0 (1 for exponent 0).
float napSheenPower( float base, float exponent ) {
	if ( exponent == 0.0 ) return 1.0;
	return base > 0.0 ? pow( base, exponent ) : 0.0;
}

void RE_Direct_NapSheen( const in IncidentLight directLight, const in vec3 geometryPosition, const in vec3 geometryNormal,
		const in vec3 geometryViewDir, const in vec3 geometryClearcoatNormal, const in NapSheenMaterial material,
		inout ReflectedLight reflectedLight ) {
	float lightCosine = dot( geometryNormal, directLight.direction );
	if ( lightCosine <= 0.0 ) return;
	vec3 light = directLight.color * RECIPROCAL_PI;
	float retroCosine = max( dot( directLight.direction, geometryViewDir ), 0.0 );
	float retro = material.retroWeight * napSheenPower( retroCosine, 1.0 / material.retroSpread );
	float horizonCosine = max( dot( geometryNormal, geometryViewDir ), 0.0 );
	float horizonSine = sqrt( max( 1.0 - horizonCosine * horizonCosine, 0.0 ) );
	float horizon = lightCosine * napSheenPower( horizonSine, material.horizonExponent );
	reflectedLight.directDiffuse += material.diffuseColor * light * lightCosine;
	reflectedLight.directSpecular += material.sheenColor * light * ( retro + horizon );
}

void RE_IndirectDiffuse_NapSheen( const in vec3 irradiance, const in vec3 geometryPosition, const in vec3 geometryNormal,
		const in vec3 geometryViewDir, const in vec3 geometryClearcoatNormal, const in NapSheenMaterial material,
		inout ReflectedLight reflectedLight ) {
	reflectedLight.indirectDiffuse += material.diffuseColor * irradiance * RECIPROCAL_PI;
}

#define RE_Direct RE_Direct_NapSheen
#define RE_IndirectDiffuse RE_IndirectDiffuse_NapSheen

void main() {
	#include <clipping_planes_fragment>
	#include <logdepthbuf_fragment>
	#include <normal_fragment_begin>
	NapSheenMaterial material;
	material.diffuseColor = napSheenDiffuseColor;
	material.sheenColor = napSheenSheenColor;
	material.retroWeight = napSheenRetroWeight;
	material.horizonExponent = napSheenHorizonExponent;
	material.retroSpread = napSheenRetroSpread;
	ReflectedLight reflectedLight = ReflectedLight( vec3( 0.0 ), vec3( 0.0 ), vec3( 0.0 ), vec3( 0.0 ) );
	#include <lights_fragment_begin>
	#include <lights_fragment_end>
	vec3 outgoingLight = napSheenAmbient + reflectedLight.directDiffuse + reflectedLight.directSpecular +
		reflectedLight.indirectDiffuse;
	gl_FragColor = vec4( outgoingLight, 1.0 );
	#include <tonemapping_fragment>
	#include <colorspace_fragment>
	#include <fog_fragment>
}
`;

function rgb(value, name) {
  const v = typeof value === "number" ? [value, value, value] : Array.from(value);
  if (v.length < 3 || v.slice(0, 3).some((x) => !Number.isFinite(x))) {
    throw new TypeError(`napSheen: ${name} must be a number or three numbers`);
  }
  return v;
}

function scalar(value, name) {
  if (!Number.isFinite(value)) throw new TypeError(`napSheen: ${name} must be a number`);
  return value;
}

export class NapSheenMaterial extends ShaderMaterial {
  // fields: any of napSheenDefaults' names; the rest take the defaults.
  constructor(fields = {}) {
    super({
      uniforms: UniformsUtils.merge([
        UniformsLib.lights,
        UniformsLib.fog,
        {
          napSheenAmbient: { value: new Color() },
          napSheenDiffuseColor: { value: new Color() },
          napSheenSheenColor: { value: new Color() },
          napSheenRetroWeight: { value: 0 },
          napSheenHorizonExponent: { value: 0 },
          napSheenRetroSpread: { value: 1 },
        },
      ]),
      vertexShader,
      fragmentShader,
      lights: true,
      fog: true,
    });
    this.type = "NapSheenMaterial";
    this.fields = { ...napSheenDefaults };
    this.setFields(fields);
  }

  // Changes the fields named, as napSheen.mi names them.
  setFields(fields) {
    for (const name of Object.keys(fields)) {
      if (!(name in napSheenDefaults)) throw new TypeError(`napSheen has no field ${name}`);
    }
    const f = Object.assign(this.fields, fields);
    const scale = rgb(f.ambient_scale, "ambient_scale");
    const ambient = rgb(f.ambient_color, "ambient_color");
    const u = this.uniforms;
    // Colours are linear: set the channels as they are, without colour management.
    u.napSheenAmbient.value.setRGB(scale[0] * ambient[0], scale[1] * ambient[1], scale[2] * ambient[2]);
    u.napSheenDiffuseColor.value.setRGB(...rgb(f.diffuse_color, "diffuse_color").slice(0, 3));
    u.napSheenSheenColor.value.setRGB(...rgb(f.sheen_color, "sheen_color").slice(0, 3));
    u.napSheenRetroWeight.value = scalar(f.retro_weight, "retro_weight");
    u.napSheenHorizonExponent.value = scalar(f.horizon_exponent, "horizon_exponent");
    u.napSheenRetroSpread.value = scalar(f.retro_spread, "retro_spread");
    return this;
  }
}

// napSheen's fields from the "fields" of a napsheen-convert report
// ("0.05 0.003 0.0045 (default)"), for NapSheenMaterial.
export function fieldsFromReport(report) {
  const fields = {};
  for (const [name, text] of Object.entries(report.fields ?? {})) {
    if (!(name in napSheenDefaults)) continue;
    const numbers = text.replace(" (default)", "").trim().split(/\s+/).map(Number);
    fields[name] = numbers.length === 1 ? numbers[0] : numbers.slice(0, 3);
  }
  return fields;
}
