/*
 * Does the colour arithmetic for generated pictures and fills them pixel by pixel: PaintImage
 * passes each shaded colour to PutPixel, where floats become bytes. Mix and Scale do not clamp, so
 * channels may leave 0..1 until then.
 */
#include "Color.h"

#include <cmath>

#include "Procedural.h"

CColorF HexColor(unsigned rgb, float alpha) {
	return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
	        static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

CColorF Mix(const CColorF& a, const CColorF& b, float t) {
	return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

CColorF Scale(const CColorF& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

CColorF CGradient::At(float t) const {
	if (m_Stops.empty()) return {};
	if (t <= m_Stops.front().first) return m_Stops.front().second;
	for (size_t i = 1; i < m_Stops.size(); ++i) {
		// Stops must be in ascending order. Two at one position make a hard edge: t exactly there
		// gets the earlier colour, anything above starts from the later.
		if (t > m_Stops[i].first) continue;
		const float span = m_Stops[i].first - m_Stops[i - 1].first;
		const float u = span > 0.0f ? (t - m_Stops[i - 1].first) / span : 1.0f;
		return Mix(m_Stops[i - 1].second, m_Stops[i].second, Clamp01(u));
	}
	return m_Stops.back().second;
}

void PutPixel(CImage& image, int x, int y, const CColorF& c) {
	uint8_t* p = image.At(x, y);
	// Rounds to nearest, so 0.5 becomes 128.
	p[0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255.0f));
	p[1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255.0f));
	p[2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255.0f));
	p[3] = static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255.0f));
}

CImage PaintImage(int width, int height, const std::function<CColorF(int x, int y)>& shade) {
	CImage image;
	image.Resize(width, height);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x) PutPixel(image, x, y, shade(x, y));
	return image;
}
