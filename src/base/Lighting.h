#pragma once

#include <cstdint>

#include "base/Math.h"

// The lights and materials of the classic fixed-function model, as the game
// sets them: colours from 0 to 1, positions and directions in world space.
struct CColorValue {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 0.0f;
};

struct CMaterial {
	CColorValue Diffuse;
	CColorValue Ambient;
	CColorValue Specular;
	CColorValue Emissive;
	float Power = 0.0f;
};

enum ELightType : int32_t {
	LIGHT_POINT = 1,
	LIGHT_SPOT = 2,
	LIGHT_DIRECTIONAL = 3,
};

struct CLight {
	ELightType Type = LIGHT_POINT;
	CColorValue Diffuse;
	CColorValue Specular;
	CColorValue Ambient;
	CVector3 Position;
	CVector3 Direction;
	float Range = 0.0f;
	float Falloff = 0.0f;
	float Attenuation0 = 0.0f;
	float Attenuation1 = 0.0f;
	float Attenuation2 = 0.0f;
	float Theta = 0.0f;
	float Phi = 0.0f;
};
