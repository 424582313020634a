/*
 * Turns data-file tokens into integers, floats and vectors through the C library's conversions,
 * which never throw.
 */
#include "data/Values.h"

#include <cstdlib>

int IntFromToken(const std::string& token) { return std::atoi(token.c_str()); }

float FloatFromToken(const std::string& token) { return static_cast<float>(std::atof(token.c_str())); }

CVector3 VectorFromToken(const std::string& token) {
	CVector3 v;
	std::string rest = token;
	float* components[3] = {&v.x, &v.y, &v.z};
	for (float* component : components) {
		const size_t comma = rest.find(',');
		*component = FloatFromToken(rest.substr(0, comma));
		// Without a comma rest stays whole, so the last number also fills the remaining
		// components.
		if (comma != std::string::npos) rest.erase(0, comma + 1);
	}
	return v;
}
