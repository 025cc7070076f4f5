#include "sim/items.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace brakken::sim {

namespace {

using enum ItemClass;

constexpr std::array<ItemInfo, 73> CATALOGUE{{
    // Weapons with an evolution.
    {"채찍", Weapon, 8, "수평으로 공격하며 적을 관통합니다."},
    {"마법지팡이", Weapon, 8, "가장 가까운 적에게 발사합니다."},
    {"단검", Weapon, 8, "바라보는 방향으로 빠르게 발사합니다."},
    {"도끼", Weapon, 8, "높은 피해, 넓은 범위."},
    {"십자가", Weapon, 8, "가장 가까운 적을 노리고 되돌아옵니다."},
    {"성경", Weapon, 8, "캐릭터 주위를 돕니다."},
    {"불의지팡이", Weapon, 8, "무작위 적에게 불덩이를 쏩니다."},
    {"마늘", Weapon, 8, "주변의 적에게 피해를 줍니다."},
    {"성수", Weapon, 8, "피해를 주는 지대를 만듭니다."},
    {"룬트레이서", Weapon, 8, "벽에 튕기며 적을 관통합니다."},
    {"번개반지", Weapon, 8, "무작위 적에게 번개를 내립니다."},
    {"오망성", Weapon, 8, "화면의 모든 것을 지웁니다."},
    {"마녀의고양이", Weapon, 8, "아이템을 가지고 노는 고양이."},
    {"마나의노래", Weapon, 8, "세로 방향으로 공격합니다."},
    {"검은드릴", Weapon, 8, "움직이는 동안 공격합니다."},
    {"시곗바늘", Weapon, 7, "적의 시간을 멈춥니다."},
    {"월계수", Weapon, 7, "피해를 막는 보호막."},
    {"잘못된주문의불꽃", Weapon, 8, "부채꼴로 불꽃을 뿜습니다."},
    // Evolved weapons.
    {"피눈물", Evolved, 1, "치명타를 주며 체력을 흡수합니다."},
    {"신성한지팡이", Evolved, 1, "쉬지 않고 발사합니다."},
    {"천개의칼날", Evolved, 1, "끝없이 칼날을 던집니다."},
    {"죽음의나선", Evolved, 1, "나선으로 퍼지며 관통합니다."},
    {"천상의검", Evolved, 1, "치명타를 입힐 수 있습니다."},
    {"불경한기도문", Evolved, 1, "영원히 주위를 돕니다."},
    {"헬파이어", Evolved, 1, "관통하는 거대한 불덩이."},
    {"영혼포식자", Evolved, 1, "적의 체력을 훔칩니다."},
    {"정화자", Evolved, 1, "지대가 커지며 움직입니다."},
    {"절멸", Evolved, 1, "튕길 때마다 폭발합니다."},
    {"번개고리", Evolved, 1, "번개가 두 번 내려칩니다."},
    {"매혹의달", Evolved, 1, "추가 경험치를 줍니다."},
    {"흉포한굶주림", Evolved, 1, "적을 황금으로 바꿉니다."},
    {"마력의결정체", Evolved, 1, "강력한 세로 공격."},
    {"발키리터너", Evolved, 1, "움직이는 동안 폭발합니다."},
    {"무한회랑", Evolved, 1, "적의 체력을 절반으로 줄입니다."},
    {"진홍의망토", Evolved, 1, "받는 피해를 제한합니다."},
    {"잘뭣된주문의재", Evolved, 1, "재가 되어 흩날립니다."},
    // Unions and other weapons.
    {"하얀비둘기", Weapon, 8, "주위를 날며 폭격합니다."},
    {"검은비둘기", Weapon, 8, "반대로 날며 폭격합니다."},
    {"파괴자", Evolved, 1, "두 비둘기가 하나로."},
    {"성스러운바람", Weapon, 8, "움직임에 따라 베어냅니다."},
    {"붉은장미덩쿨", Evolved, 1, "붉은 바람이 몰아칩니다."},
    {"팔찌", Weapon, 6, "튕기는 구슬을 던집니다."},
    {"위대한기념제", Weapon, 9, "축제의 불꽃놀이."},
    {"승리의검", Weapon, 12, "적을 베어 힘을 모읍니다."},
    {"사탕상자", Weapon, 1, "무기 하나를 고릅니다."},
    {"뼈", Weapon, 8, "튕기는 뼈를 던집니다."},
    {"체리폭탄", Weapon, 8, "튕기다 폭발합니다."},
    {"광산수레", Weapon, 8, "수레가 선로를 달립니다."},
    {"천상의꽃", Weapon, 8, "꽃가루가 흩뿌려집니다."},
    {"라로바", Weapon, 8, "무작위로 휩쓸어 갑니다."},
    // Passive items.
    {"검은심장", Passive, 5, "최대 체력이 20% 증가합니다."},
    {"빈책", Passive, 5, "쿨다운이 8% 감소합니다."},
    {"팔보호대", Passive, 5, "투사체 속도가 10% 증가합니다."},
    {"촛대", Passive, 5, "공격 범위가 10% 증가합니다."},
    {"클로버", Passive, 5, "행운이 10% 증가합니다."},
    {"주문속박기", Passive, 5, "무기 효과 지속시간이 10% 증가합니다."},
    {"시금치", Passive, 5, "피해가 10% 증가합니다."},
    {"붉은심장", Passive, 5, "초당 체력을 0.2 회복합니다."},
    {"매혹구", Passive, 5, "아이템을 끌어당깁니다."},
    {"방어력", Passive, 5, "받는 피해가 1 감소합니다."},
    {"복제반지", Passive, 2, "투사체가 1개 늘어납니다."},
    {"왕관", Passive, 5, "경험치 획득이 8% 증가합니다."},
    {"돌가면", Passive, 5, "금화 획득이 10% 증가합니다."},
    {"미치광이의두개골", Passive, 5, "적이 더 강해집니다."},
    {"날개", Passive, 5, "이동 속도가 10% 증가합니다."},
    {"은반지", Passive, 5, "은빛으로 빛나는 반지."},
    {"금반지", Passive, 5, "금빛으로 빛나는 반지."},
    {"좌메탈리오", Passive, 5, "왼쪽 반쪽 메달."},
    {"우메탈리오", Passive, 5, "오른쪽 반쪽 메달."},
    {"토로나의상자", Passive, 9, "모든 능력치가 증가합니다."},
    {"티라미수", Passive, 2, "부활이 1회 늘어납니다."},
    // Consumables: offered when everything else is at its maximum; they take no slot.
    {"치킨", Consumable, 1, "체력을 30 회복합니다."},
    {"큰금화주머니", Consumable, 1, "금화 100개를 얻습니다."},
}};

}  // namespace

std::span<const ItemInfo> item_catalogue() { return CATALOGUE; }

const ItemInfo* find_item(std::string_view name) {
    for (const ItemInfo& info : CATALOGUE) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

const ItemInfo& item_info(std::string_view name) {
    if (const ItemInfo* info = find_item(name)) return *info;
    throw std::invalid_argument("unknown item: " + std::string(name));
}

bool is_weapon_class(ItemClass cls) { return cls == ItemClass::Weapon || cls == ItemClass::Evolved; }

}  // namespace brakken::sim
