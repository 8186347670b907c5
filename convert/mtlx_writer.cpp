/*
 * Builds a MaterialX 1.39 document as plain text. For each requested model it writes a surface
 * shader node with that model's inputs, followed by a surfacematerial that refers to the node by
 * name. open_pbr_surface reads the open_pbr target's fit. standard_surface and gltf_pbr both read
 * the mx_sheen fit but map it differently: standard_surface splits the sheen colour into a weight
 * and a colour and squares the roughness, while gltf_pbr passes the colour and roughness as
 * fitted.
 */
#include "mtlx_writer.h"

#include "material_values.h"
#include "number_text.h"

namespace napsheen::convert {

namespace {

struct Input {
    const char* name;
    const char* type;
    std::string value;
};

std::string xml_escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // A '-' that follows another becomes a character reference, so the text never holds '--',
        // which an XML comment cannot contain; "a--b" becomes "a-&#45;b".
        case '-': out += out.empty() || out.back() != '-' ? "-" : "&#45;"; break; // no "--" inside a comment
        default: out += c;
        }
    }
    return out;
}

// Writes one shader element in which each input becomes a self-closing line, in the order given.
std::string node(const std::string& element, const std::string& name, const std::vector<Input>& inputs)
{
    std::string text = "  <" + element + " name=\"" + name + "\" type=\"surfaceshader\">\n";
    for (const Input& input : inputs)
        text += std::string("    <input name=\"") + input.name + "\" type=\"" + input.type + "\" value=\"" +
                input.value + "\" />\n";
    return text + "  </" + element + ">\n";
}

std::string material(const std::string& name, const std::string& shader)
{
    return "  <surfacematerial name=\"" + name + "\" type=\"material\">\n" +
           "    <input name=\"surfaceshader\" type=\"surfaceshader\" nodename=\"" + shader + "\" />\n" +
           "  </surfacematerial>\n";
}

std::vector<Input> open_pbr_inputs(const Conversion& conversion)
{
    const TargetResult& r = result_for(conversion, TargetId::open_pbr);
    // fuzz_weight is the sheen colour's largest channel and fuzz_color is that colour scaled so
    // its largest channel is 1; a black sheen gives weight 0 and white.
    const WeightedColor fuzz = weighted(r.fit.sheen_color);
    const Emission glow = emission(conversion.source.material.ambient);
    return {
        {"base_weight", "float", "1"},
        {"base_color", "color3", comma_separated(r.fit.base_color)},
        {"specular_weight", "float", "0"},
        {"specular_roughness", "float", decimal(kOpenPbrSpecularRoughness)},
        {"fuzz_weight", "float", decimal(fuzz.weight)},
        {"fuzz_color", "color3", comma_separated(fuzz.color)},
        {"fuzz_roughness", "float", decimal(r.fit.roughness)},
        {"emission_luminance", "float", decimal(glow.strength)},
        {"emission_color", "color3", comma_separated(glow.color)},
    };
}

std::vector<Input> standard_surface_inputs(const Conversion& conversion)
{
    const TargetResult& r = result_for(conversion, TargetId::mx_sheen);
    const WeightedColor sheen = weighted(r.fit.sheen_color);
    const Emission glow = emission(conversion.source.material.ambient);
    return {
        {"base", "float", "1"},
        {"base_color", "color3", comma_separated(r.fit.base_color)},
        {"specular", "float", "0"},
        {"sheen", "float", decimal(sheen.weight)},
        {"sheen_color", "color3", comma_separated(sheen.color)},
        {"sheen_roughness", "float", decimal(standard_surface_sheen_roughness(r.fit))},
        {"emission", "float", decimal(glow.strength)},
        {"emission_color", "color3", comma_separated(glow.color)},
    };
}

std::vector<Input> gltf_pbr_inputs(const Conversion& conversion)
{
    // Uses the same mx_sheen fit as standard_surface, but gltf_pbr takes the sheen colour unsplit
    // and the roughness unsquared.
    const TargetResult& r = result_for(conversion, TargetId::mx_sheen);
    const Emission glow = emission(conversion.source.material.ambient);
    return {
        {"base_color", "color3", comma_separated(r.fit.base_color)},
        {"metallic", "float", "0"},
        {"roughness", "float", "1"},
        {"specular", "float", "0"},
        {"sheen_color", "color3", comma_separated(r.fit.sheen_color)},
        {"sheen_roughness", "float", decimal(r.fit.roughness)},
        {"emissive", "color3", comma_separated(glow.color)},
        {"emissive_strength", "float", decimal(glow.strength)},
    };
}

} // namespace

const char* mtlx_model_name(MtlxModel model)
{
    switch (model) {
    case MtlxModel::open_pbr_surface: return "open_pbr_surface";
    case MtlxModel::standard_surface: return "standard_surface";
    // Any model other than the two named falls back to gltf_pbr, as the suffix and input choices
    // in mtlx_document also do.
    default: return "gltf_pbr";
    }
}

std::string mtlx_document(const Conversion& conversion, const std::vector<MtlxModel>& models,
                          const std::string& node_name, const std::string& generator)
{
    std::string text = "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\" colorspace=\"lin_rec709\">\n";
    // The comment's text is escaped so that markup characters or '--' in a name cannot end or
    // break it.
    text += "  <!-- napSheen instance \"" + xml_escaped(conversion.source.name) + "\", fitted by " +
            xml_escaped(generator) + "; the fit and its errors are in its report. -->\n";
    for (MtlxModel model : models) {
        // The suffix keeps each model's names apart when several are written: the shader is
        // node_name + suffix + "_surface" and the material is node_name + suffix.
        const std::string suffix = model == MtlxModel::open_pbr_surface   ? "_open_pbr"
                                   : model == MtlxModel::standard_surface ? "_standard_surface"
                                                                          : "_gltf_pbr";
        const std::vector<Input> inputs = model == MtlxModel::open_pbr_surface   ? open_pbr_inputs(conversion)
                                          : model == MtlxModel::standard_surface ? standard_surface_inputs(conversion)
                                                                                 : gltf_pbr_inputs(conversion);
        const std::string shader = node_name + suffix + "_surface";
        text += node(mtlx_model_name(model), shader, inputs);
        text += material(node_name + suffix, shader);
    }
    return text + "</materialx>\n";
}

} // namespace napsheen::convert
