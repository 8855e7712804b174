// The configuration and network tools pages show no English text in another interface language.
import { test } from "node:test";

import { useServiceAndBrowser } from "./fixture.mjs";
import { expectNoEnglish } from "./untranslated_pages.mjs";

const env = useServiceAndBrowser();

test("the configuration and network tools pages show no English in any translation", async () => {
  await expectNoEnglish(env, ["render_configuration_page", "render_network_tools_page"]);
});
