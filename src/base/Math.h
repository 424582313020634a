#pragma once

// Single-precision 3D math with the conventions the whole game relies on:
// row vectors, A * B applies A first, translation in the fourth row,
// left-handed coordinates. Angles given to the rotation builders are radians.

struct CVector3 {
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;

	constexpr CVector3() = default;
	constexpr CVector3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

	CVector3 operator+(const CVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
	CVector3 operator-(const CVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
	CVector3 operator-() const { return {-x, -y, -z}; }
	CVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
	CVector3 operator/(float s) const { return {x / s, y / s, z / s}; }
	CVector3& operator+=(const CVector3& o) {
		x += o.x;
		y += o.y;
		z += o.z;
		return *this;
	}
	CVector3& operator-=(const CVector3& o) {
		x -= o.x;
		y -= o.y;
		z -= o.z;
		return *this;
	}
	CVector3& operator*=(float s) {
		x *= s;
		y *= s;
		z *= s;
		return *this;
	}
	bool operator==(const CVector3& o) const { return x == o.x && y == o.y && z == o.z; }
	bool operator!=(const CVector3& o) const { return !(*this == o); }
};

inline CVector3 operator*(float s, const CVector3& v) { return v * s; }

// A 4x4 matrix; element _RC is row R, column C (1-based), stored row-major.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
struct CMatrix {
	union {
		struct {
			float _11, _12, _13, _14;
			float _21, _22, _23, _24;
			float _31, _32, _33, _34;
			float _41, _42, _43, _44;
		};
		float m[4][4];
	};

	CMatrix();  // identity
	CMatrix(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
	        float m32, float m33, float m34, float m41, float m42, float m43, float m44);

	CMatrix operator*(const CMatrix& o) const;  // this first, then o
	bool operator==(const CMatrix& o) const;
};
#pragma GCC diagnostic pop

// The factor that turns the game's degrees into radians, in single precision as every angle of the game is.
constexpr float kDegToRad = 0.0174532924f;

float Vec3Length(const CVector3& v);
float Vec3LengthSq(const CVector3& v);
float Vec3Dot(const CVector3& a, const CVector3& b);
CVector3 Vec3Cross(const CVector3& a, const CVector3& b);
// Unit vector along v; the zero vector stays zero.
CVector3 Vec3Normalize(const CVector3& v);
// (v, 1) * m, divided by the resulting w.
CVector3 Vec3TransformCoord(const CVector3& v, const CMatrix& m);
// (v, 0) * m: the fourth row is ignored.
CVector3 Vec3TransformNormal(const CVector3& v, const CMatrix& m);

CMatrix MatrixIdentity();
CMatrix MatrixTranslation(float x, float y, float z);
CMatrix MatrixScaling(float x, float y, float z);
CMatrix MatrixRotationX(float angle);
CMatrix MatrixRotationY(float angle);
CMatrix MatrixRotationZ(float angle);
// Roll about Z, then pitch about X, then yaw about Y.
CMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
CMatrix MatrixMultiply(const CMatrix& a, const CMatrix& b);  // a first, then b
// Inverse of m; a singular matrix gives false and leaves *out untouched.
bool MatrixInverse(CMatrix* out, const CMatrix& m);
CMatrix MatrixInverse(const CMatrix& m);  // singular: identity
CMatrix MatrixTranspose(const CMatrix& m);
CMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
CMatrix MatrixLookAtLH(const CVector3& eye, const CVector3& at, const CVector3& up);
