// The privacy page's overview, settings and blocked list show no English text in another interface language.
import { test } from "node:test";

import { useServiceAndBrowser } from "./fixture.mjs";
import { expectNoEnglish } from "./untranslated_pages.mjs";

const env = useServiceAndBrowser();

test("the privacy page's overview, settings and blocked list show no English in any translation", async () => {
  await expectNoEnglish(env, ["render_privacy_page"]);
});
