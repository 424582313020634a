#include "gimmick/Board.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "data/BlockReader.h"
#include "data/SettingsFile.h"
#include "gimmick/GimmickKit.h"
#include "platform/FileSystem.h"
#include "resource/MeshManager.h"
#include "resource/TextureManager.h"
#include "view/Camera.h"
#include "view/TextDrawer.h"

namespace {

// Along the floor, and of unit length; zero stays zero.
CVector3 Flat(CVector3 v) {
	v.y = 0.0f;
	const float length = Vec3Length(v);
	return length > 0.0f ? v / length : CVector3();
}

// The lettering's place is laid out for a 512 x 256 picture; other sizes scale it.
constexpr float kLayoutWidth = 512.0f, kLayoutHeight = 256.0f;
// Each size tried is this much of the one before, down to a quarter of the largest.
constexpr float kShrinkStep = 0.94f;
constexpr float kSmallestShare = 0.25f;
// Rows stand this far apart, in line heights.
constexpr float kRowPitch = 1.02f;
// The lettering floats this far in front of the picture, in units, so that it never fights it for a pixel.
constexpr float kLiftOff = 0.004f;
// The panel's ink fades with the panel.
constexpr uint32_t kInkRgb = 0x00FFFFFF;

// The text's words, as spaces part them.
std::vector<std::string> Words(const std::string& text) {
	std::vector<std::string> words;
	std::istringstream in(text);
	for (std::string word; in >> word;) words.push_back(word);
	return words;
}

// The words in rows no wider than `width` at the line height; an empty list when a word alone is wider.
std::vector<std::string> Wrap(const CTextDrawer& text, const std::vector<std::string>& words, float height,
                              float width) {
	std::vector<std::string> rows;
	for (const std::string& word : words) {
		if (text.Measure(word, TEXT_PLAIN, height) > width) return {};
		if (!rows.empty() && text.Measure(rows.back() + " " + word, TEXT_PLAIN, height) <= width) {
			rows.back() += " " + word;
		} else {
			rows.push_back(word);
		}
	}
	return rows;
}

}  // namespace

std::string CBoard::KeyLine() const {
	if (m_KeyLine.empty()) return std::string();
	return SettingsOrDefaults(m_pSettings).m_Keys.FillKeyNames(m_KeyLine);
}

CBoard::SLettering CBoard::Lay(const std::string& line) const {
	SLettering lettering;
	const std::vector<std::string> words = Words(line);
	if (!m_pText || !m_pText->IsLoaded() || words.empty() || m_PictureSize.x <= 0.0f || m_PictureSize.y <= 0.0f)
		return lettering;
	const float sx = m_PictureSize.x / kLayoutWidth, sy = m_PictureSize.y / kLayoutHeight;
	const float width = (kLetteringRight - kLetteringLeft) * sx;
	const float room = (kLetteringBottom - kLetteringTop) * sy;
	const float largest = m_pText->HeightForCapitals(TEXT_PLAIN, kLargestCapitals * sy);
	float height = largest;
	std::vector<std::string> rows;
	for (; height >= largest * kSmallestShare; height *= kShrinkStep) {
		rows = Wrap(*m_pText, words, height, width);
		const float tall = height * (1.0f + kRowPitch * static_cast<float>(rows.size() - 1));
		if (!rows.empty() && rows.size() <= kMostRows && tall <= room) break;
	}
	if (rows.empty()) return lettering;
	// Centred from top to bottom on the capitals: the first row's capitals and the last row's baseline.
	const float cap = m_pText->CapHeight(TEXT_PLAIN, height);
	const float pitch = height * kRowPitch;
	const float inked = cap + pitch * static_cast<float>(rows.size() - 1);
	const float baselineBelowTop = height * 0.8f;  // about where the face's baseline lies in its line
	float top = (kLetteringTop + kLetteringBottom) * 0.5f * sy - inked * 0.5f - (baselineBelowTop - cap);
	// And never out of its place, descenders and all.
	const float tall = height + pitch * static_cast<float>(rows.size() - 1);
	top = std::clamp(top, kLetteringTop * sy, std::max(kLetteringTop * sy, kLetteringBottom * sy - tall));
	for (const std::string& row : rows) {
		lettering.m_Rows.push_back(row);
		lettering.m_Tops.push_back(SPoint{kLetteringLeft * sx, top});
		top += pitch;
	}
	lettering.m_fLineHeight = height;
	return lettering;
}

void CBoard::DrawLettering(CDevice* device, const SLettering& lettering, uint32_t argb) const {
	if (!device || !m_pText) return;
	// From the picture's pixels (y down from its top) to the quad's units (x from -w, y up from the floor).
	const float ux = m_fPictureWidth / m_PictureSize.x, uy = m_fPictureHeight / m_PictureSize.y;
	for (size_t i = 0; i < lettering.m_Rows.size(); ++i) {
		const SPoint& at = lettering.m_Tops[i];
		const CMatrix place =
		    MatrixTranslation(-0.5f * m_fPictureWidth + at.x * ux, m_fPictureHeight - at.y * uy, -kLiftOff);
		m_pText->DrawInWorld(device, lettering.m_Rows[i], TEXT_PLAIN, place * m_matQuad, lettering.m_fLineHeight * uy,
		                     argb);
	}
}

CVector3 CBoard::PictureCentre() const {
	return Vec3TransformCoord(CVector3(0.0f, m_fPictureHeight * 0.5f, 0.0f), m_matQuad);
}

CVector3 CBoard::FacingDirection() const { return Flat(Vec3TransformNormal(CVector3(0.0f, 0.0f, -1.0f), m_matQuad)); }

void CBoard::Update() { m_Panel.Step(); }

void CBoard::UpdateWithPlayer(CVector3 playerPos) {
	if (!m_pCamera || !m_pBoardTex) return;
	CVector3 toPlayer = playerPos - PictureCentre();
	toPlayer.y = 0.0f;
	const float distance = Vec3Length(toPlayer);
	if (distance > kReach || distance <= 0.0f) return;
	if (Vec3Dot(toPlayer / distance, FacingDirection()) < kFrontCosine) return;
	CVector3 look;
	GetCameraAxis(&look, m_pCamera, "y", 'z');
	if (Vec3Dot(Flat(look), -toPlayer / distance) < kFacingCosine) return;
	m_Panel.Ask();
}

void CBoard::Draw(CDevice* device) {
	(void)device;
	if (!m_pQuad || !m_pSprites) return;
	m_pQuad->m_matWorld = m_matQuad;
	// The key line is laid out afresh each frame: the player may bind other keys at any pause.
	const SLettering lettering = Lay(KeyLine());
	if (lettering.m_Rows.empty()) {
		m_pQuad->m_DrawOver = nullptr;
	} else {
		m_pQuad->m_DrawOver = [this, lettering](CDevice* over) { DrawLettering(over, lettering, m_nInk); };
	}
	m_pSprites->AddBillboard(m_pQuad.get());
	m_Panel.Queue(m_pSprites, m_pBoardTex);
	if (lettering.m_Rows.empty() || m_Panel.Opacity() <= 0.0f || !m_pBoardTex) return;
	// On the panel: the picture at its scale in the middle of the top of the frame.
	const float scale = CHintPanel::kScale;
	const float left = 0.5f * (CHintPanel::kFrameWidth - m_PictureSize.x * scale);
	const uint32_t alpha = static_cast<uint32_t>(std::lround(std::clamp(m_Panel.Opacity(), 0.0f, 1.0f) * 255.0f));
	const uint32_t ink = (alpha << 24) | (m_nInk & kInkRgb);
	for (size_t i = 0; i < lettering.m_Rows.size(); ++i) {
		const SPoint& at = lettering.m_Tops[i];
		m_pText->Queue(m_pSprites, lettering.m_Rows[i], TEXT_PLAIN, left + at.x * scale,
		               CHintPanel::kTop + at.y * scale, lettering.m_fLineHeight * scale, ink);
	}
}

CObject* CBoard::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	(void)load;
	m_pSprites = services.m_pSprites;
	m_pCamera = services.m_pCamera;
	m_PictureName = block.PictureOrNone();
	const uint32_t width = static_cast<uint32_t>(block.Integer());
	const uint32_t height = static_cast<uint32_t>(block.Integer());
	if (!m_PictureName.empty()) m_pBoardTex = services.m_pTextures->GetTextureEx(m_PictureName, width, height, 0);
	m_PictureSize = SPoint{static_cast<float>(width), static_cast<float>(height)};
	m_pText = services.m_pText;
	m_pSettings = services.m_pSettings;
	m_KeyLine.clear();
	const size_t dot = m_PictureName.rfind('.');
	std::vector<uint8_t> bytes;
	if (dot != std::string::npos && ReadWholeFile(m_PictureName.substr(0, dot) + ".txt", &bytes, 4096)) {
		m_KeyLine.assign(bytes.begin(), bytes.end());
		while (!m_KeyLine.empty() && std::isspace(static_cast<unsigned char>(m_KeyLine.back()))) m_KeyLine.pop_back();
	}

	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	const CPlacement place = ReadPlacement(block);
	PlaceObject(this, place);

	const float w = block.Number() * 0.5f;
	const float h = block.Number();
	m_fPictureHeight = h;
	m_fPictureWidth = 2.0f * w;
	// Standing on its position, the whole picture across it.
	m_pQuad = std::make_unique<CBillboard>();
	const float corners[4][2] = {{-w, h}, {w, h}, {w, 0.0f}, {-w, 0.0f}};
	for (int i = 0; i < 4; ++i) {
		m_pQuad->m_Vertices[i].x = corners[i][0];
		m_pQuad->m_Vertices[i].y = corners[i][1];
	}
	m_pQuad->m_pTexture = m_pBoardTex;
	BuildWorldMatrix(&m_matQuad, place.m_vPos, place.m_vRot, CVector3(1.0f, 1.0f, 1.0f));
	return this;
}
