/*
 * Vector and matrix arithmetic for row vectors in a left-handed space. A vector stands to the left
 * of its matrix, so translation sits in the fourth row and in a product the left matrix acts
 * first. The builders fill in matrices that MatrixMultiply chains and the two Vec3Transform
 * functions apply, one for points and one for directions. Degenerate input mostly yields a zero
 * vector or the identity; only the two-argument inverse reports it.
 */
#include "base/Math.h"

#include <cmath>

// Starts as the identity, which lets the translation, scaling and rotation builders set only the
// elements that differ from it.
CMatrix::CMatrix()
    : _11(1),
      _12(0),
      _13(0),
      _14(0),
      _21(0),
      _22(1),
      _23(0),
      _24(0),
      _31(0),
      _32(0),
      _33(1),
      _34(0),
      _41(0),
      _42(0),
      _43(0),
      _44(1) {}

CMatrix::CMatrix(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
                 float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : _11(m11),
      _12(m12),
      _13(m13),
      _14(m14),
      _21(m21),
      _22(m22),
      _23(m23),
      _24(m24),
      _31(m31),
      _32(m32),
      _33(m33),
      _34(m34),
      _41(m41),
      _42(m42),
      _43(m43),
      _44(m44) {}

CMatrix CMatrix::operator*(const CMatrix& o) const { return MatrixMultiply(*this, o); }

// By value, as CVector3 compares: 0 and -0 are equal, and a matrix holding a NaN equals nothing.
bool CMatrix::operator==(const CMatrix& o) const {
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 4; ++j)
			if (m[i][j] != o.m[i][j]) return false;
	return true;
}

float Vec3LengthSq(const CVector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

float Vec3Length(const CVector3& v) { return std::sqrt(Vec3LengthSq(v)); }

float Vec3Dot(const CVector3& a, const CVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Parallel or zero vectors give zero, and swapping the arguments flips the sign; x cross y is z.
CVector3 Vec3Cross(const CVector3& a, const CVector3& b) {
	return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

CVector3 Vec3Normalize(const CVector3& v) {
	const float len = Vec3Length(v);
	// Only a computed length of exactly zero is caught, which includes vectors so small that their
	// squares underflow. Other short vectors are still scaled up to length one.
	if (len == 0.0f) return {0, 0, 0};
	return {v.x / len, v.y / len, v.z / len};
}

// Treats v as a point with w = 1 and divides by the resulting w. Affine matrices leave w at 1;
// after a perspective matrix w is the view depth, and the division gives the foreshortening.
CVector3 Vec3TransformCoord(const CVector3& v, const CMatrix& m) {
	const float x = v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41;
	const float y = v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42;
	const float z = v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43;
	const float w = v.x * m._14 + v.y * m._24 + v.z * m._34 + m._44;
	// A point in the plane of the eye has no projection; the zero vector stands in for it, and
	// callers cannot tell it from a real result.
	if (w == 0.0f) return {0, 0, 0};
	return {x / w, y / w, z / w};
}

// Leaves out the fourth row, so translation does not move a direction. The length follows the
// matrix's scale and is not brought back to one.
CVector3 Vec3TransformNormal(const CVector3& v, const CMatrix& m) {
	return {v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
	        v.x * m._13 + v.y * m._23 + v.z * m._33};
}

CMatrix MatrixIdentity() { return CMatrix(); }

CMatrix MatrixTranslation(float x, float y, float z) {
	CMatrix r;
	r._41 = x;
	r._42 = y;
	r._43 = z;
	return r;
}

CMatrix MatrixScaling(float x, float y, float z) {
	CMatrix r;
	r._11 = x;
	r._22 = y;
	r._33 = z;
	return r;
}

// A positive angle, in radians, turns +y towards +z: at a quarter turn (0, 1, 0) becomes row two,
// (0, 0, 1).
CMatrix MatrixRotationX(float a) {
	const float c = std::cos(a), s = std::sin(a);
	CMatrix r;
	r._22 = c;
	r._23 = s;
	r._32 = -s;
	r._33 = c;
	return r;
}

// A positive angle turns +z towards +x, which is why the minus sign sits in the first row here and
// not in the third.
CMatrix MatrixRotationY(float a) {
	const float c = std::cos(a), s = std::sin(a);
	CMatrix r;
	r._11 = c;
	r._13 = -s;
	r._31 = s;
	r._33 = c;
	return r;
}

// A positive angle turns +x towards +y.
CMatrix MatrixRotationZ(float a) {
	const float c = std::cos(a), s = std::sin(a);
	CMatrix r;
	r._11 = c;
	r._12 = s;
	r._21 = -s;
	r._22 = c;
	return r;
}

CMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
	// Roll acts first, then pitch, then yaw. The order matters, as rotations about different axes
	// do not commute.
	return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

// The result applies a, then b. Scaling by 2 times a translation by 5 takes x = 1 to 7; the other
// way round it gives 12.
CMatrix MatrixMultiply(const CMatrix& a, const CMatrix& b) {
	CMatrix r;
	for (int i = 0; i < 4; ++i) {
		for (int j = 0; j < 4; ++j) {
			r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
		}
	}
	return r;
}

bool MatrixInverse(CMatrix* out, const CMatrix& mat) {
	// Cofactor expansion in double precision, rounded once at the end.
	double a[16];
	// Reads the elements row by row as one run starting at _11, so the members must stay
	// contiguous and in order. Working from this copy also lets out be the matrix being inverted.
	for (int i = 0; i < 16; ++i) a[i] = (&mat._11)[i];
	double inv[16];
	// inv collects the cofactors already transposed: inv[4], in the first column, belongs to a[1],
	// in the first row.
	inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
	         a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
	inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
	         a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
	inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
	         a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
	inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
	          a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
	inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
	         a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
	inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
	         a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
	inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
	         a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
	inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
	          a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
	inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
	         a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
	inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
	         a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
	inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
	          a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
	inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
	          a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
	inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
	         a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
	inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
	         a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
	inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
	          a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
	inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
	          a[8] * a[2] * a[5];
	// Expands along the first row, reusing the cofactors above. For a uniform scaling by 2, inv[0]
	// is 4 and det is 8, giving 0.5 on the diagonal.
	const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
	// On failure out is left untouched. The zero test is exact, so a nearly singular matrix still
	// goes through, with very large elements.
	if (det == 0.0 || !std::isfinite(det)) return false;
	const double invDet = 1.0 / det;
	for (int i = 0; i < 16; ++i) (&out->_11)[i] = static_cast<float>(inv[i] * invDet);
	return true;
}

CMatrix MatrixInverse(const CMatrix& m) {
	CMatrix r;
	// The answer is dropped: a matrix without an inverse gives the identity r started as.
	MatrixInverse(&r, m);
	return r;
}

CMatrix MatrixTranspose(const CMatrix& m) {
	CMatrix r;
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
	return r;
}

CMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
	const float yScale = 1.0f / std::tan(fovY / 2.0f);
	const float xScale = yScale / aspect;
	// The 1 in _34 copies view depth into w. After the division zn lands on depth 0 and zf on 1:
	// with 1 and 101, z = 101 gives (101 * 1.01 - 1.01) / 101 = 1. The planes must differ and
	// aspect must not be zero.
	CMatrix r(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
	return r;
}

CMatrix MatrixLookAtLH(const CVector3& eye, const CVector3& at, const CVector3& up) {
	const CVector3 zaxis = Vec3Normalize(at - eye);
	// An up vector parallel to the view direction, or eye equal to at, makes this axis zero and
	// the matrix singular.
	const CVector3 xaxis = Vec3Normalize(Vec3Cross(up, zaxis));
	// Already of unit length, since the other two axes are perpendicular unit vectors.
	const CVector3 yaxis = Vec3Cross(zaxis, xaxis);
	// The axes stand in columns, which undoes the camera's rotation, and the last row brings the
	// eye to the origin.
	return CMatrix(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
	               -Vec3Dot(xaxis, eye), -Vec3Dot(yaxis, eye), -Vec3Dot(zaxis, eye), 1);
}
