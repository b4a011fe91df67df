/*
 * Checks how a garage turns a car id into a template and into configuration values, above all when
 * nothing matches the id. The fixture opens a store on a temporary file and initialises a
 * ConfigController over it; its tests then build a garage from that configuration and a car list.
 * Templates come from the list given to the garage, while configuration values follow the current
 * table, so SetConfigDictionary changes the answers of a garage that already exists. The shipped
 * car list is checked on its own, without the fixture.
 */
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/temp_store.h"

#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"

namespace zk {
namespace {

using testing_support::TempStore;

// Only the id and the name are set; the other fields keep their defaults because the lookups
// tested here do not depend on them.
CarTemplate Car(int id, const char* name) {
    CarTemplate car;
    car.CarId = id;
    car.CarName = name;
    return car;
}

class GarageCatalogueTest : public ::testing::Test {
  protected:
    GarageCatalogueTest() { config.Init(0); }
    // The order of these members matters: the store needs the temporary file's path and config
    // needs the store. They are destroyed in reverse, so the file's owner goes last.
    TempStore temp;
    KeyValueStore store{temp.File()};
    ConfigController config{store};
};

TEST_F(GarageCatalogueTest, CarFromIdFallsBackToLastAboveTheListAndFirstOtherwise) {
    // Ids need not match positions: 5 sits at index 1 and id 1 is missing.
    GarageController garage(config, {Car(0, "zero"), Car(5, "five"), Car(2, "two")});
    struct Case {
        int id;
        const char* expected;
    } cases[] = {{0, "zero"}, {5, "five"}, {2, "two"}, {3, "two"}, {99, "two"}, {1, "zero"}, {-4, "zero"}};
    // A matching id wins wherever it stands, so 5 gives "five". Of the ids without a match, 3
    // gives the last car although 5 is the largest id listed, while 1 and -4 give the first.
    for (const Case& c : cases) {
        ASSERT_NE(garage.GetCarFromId(c.id), nullptr);
        EXPECT_EQ(garage.GetCarFromId(c.id)->CarName, c.expected) << c.id;
        EXPECT_EQ(garage.GetCarName(c.id), c.expected) << c.id;
    }
}

TEST_F(GarageCatalogueTest, EmptyCarListAnswersWithoutACar) {
    GarageController garage(config, {});
    EXPECT_EQ(garage.GetCarFromId(0), nullptr);
    EXPECT_EQ(garage.GetCarName(0), "");
}

TEST_F(GarageCatalogueTest, CarConfigFallsBackToTheFirstEntryOfTheCurrentConfiguration) {
    GarageController garage(config, ShippedCarTemplates());
    EXPECT_EQ(garage.GetCarConfig(9).speed, 10);
    EXPECT_EQ(garage.GetCarPrice(15), 100000);
    // Unlike the template lookup, an id above the table falls back to the first entry here, not to
    // the last.
    EXPECT_EQ(garage.GetCarConfig(42).id, 0);
    EXPECT_EQ(garage.GetCarConfig(-1).id, 0);

    GameConfigDTO login;
    // The second entry holds 9 in every field after its id, so the price check does not depend on
    // the order of the fields.
    login.carConfigs = {CarConfigDTO{7, 1, 2, 3, 4, 5}, CarConfigDTO{8, 9, 9, 9, 9, 9}};
    config.SetConfigDictionary(login);
    EXPECT_EQ(garage.GetCarConfig(8).price, 9);
    EXPECT_EQ(garage.GetCarConfig(0).id, 7);  // no longer in the table: the first entry of the new one
}

TEST_F(GarageCatalogueTest, EmptyConfigurationFallsBackToTheBuiltInFirstCar) {
    GarageController garage(config, ShippedCarTemplates());
    config.SetConfigDictionary(GameConfigDTO{});
    // With no first entry to fall back to, the answer still holds usable values: id 0 with speed
    // 1, not the id that was asked for.
    CarConfigDTO fallback = garage.GetCarConfig(3);
    EXPECT_EQ(fallback.id, 0);
    EXPECT_EQ(fallback.speed, 1);
}

TEST(ShippedCars, SixteenDistinctModelsInIdOrder) {
    const std::vector<CarTemplate>& cars = ShippedCarTemplates();
    ASSERT_EQ(cars.size(), 16u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // Each id must equal its position, so a car inserted in the middle would shift the ones
        // after it and fail here.
        EXPECT_EQ(cars[i].CarId, static_cast<int>(i));
        EXPECT_FALSE(cars[i].CarName.empty());
        names.insert(cars[i].CarName);
        EXPECT_GT(cars[i].wheelOffsetX, 0.0f);
        // The wheel's outer edge, its offset plus its radius, has to stay within the body's width.
        EXPECT_LT(cars[i].wheelOffsetX + cars[i].wheelRadius, cars[i].bodyWidth);
    }
    // The set drops repeated names, so equal sizes mean that no two cars share one.
    EXPECT_EQ(names.size(), cars.size());
}

}  // namespace
}  // namespace zk
