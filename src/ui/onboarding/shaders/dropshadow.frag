#version 440
// A layer over its drop shadow: the layer's alpha, blurred (a 7 x 7 Gaussian of the given
// deviation; none at 0), moved down and drawn black at the given opacity beneath the layer. The
// drawn area is larger than the layer by `pad` on every side and by the offset at the bottom.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 layerSize;
    vec2 areaSize;
    float pad;
    float verticalOffset;
    float deviation;
    float shadowOpacity;
};
layout(binding = 1) uniform sampler2D source;

vec4 layerAt(vec2 p) {
    if (p.x < 0.0 || p.y < 0.0 || p.x > layerSize.x || p.y > layerSize.y)
        return vec4(0.0);
    return texture(source, p / layerSize);
}

void main() {
    vec2 p = qt_TexCoord0 * areaSize - vec2(pad);
    vec2 shadowPoint = p - vec2(0.0, verticalOffset);
    float alpha = 0.0;
    if (deviation > 0.0) {
        float total = 0.0;
        for (int y = -3; y <= 3; ++y) {
            for (int x = -3; x <= 3; ++x) {
                float weight = exp(-float(x * x + y * y) / (2.0 * deviation * deviation));
                alpha += weight * layerAt(shadowPoint + vec2(float(x), float(y))).a;
                total += weight;
            }
        }
        alpha /= total;
    } else {
        alpha = layerAt(shadowPoint).a;
    }
    vec4 layer = layerAt(p);
    fragColor = (layer + vec4(0.0, 0.0, 0.0, shadowOpacity * alpha) * (1.0 - layer.a)) * qt_Opacity;
}
