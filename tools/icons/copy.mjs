// Copies the Material icons that the console draws into resources/icons/<style>/
// and writes resources/icons.qrc. Run after `npm install` in this folder:
//   node copy.mjs
// The list holds every icon the kit, the shell and the screens name; add a name
// here (and run again) before drawing a new one.
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const source = join(here, 'node_modules', '@material-design-icons', 'svg');
const target = join(root, 'resources', 'icons');
const styles = ['filled', 'outlined', 'round'];

const names = [
  // kit controls and toasts
  'error', 'warning', 'warning_amber', 'check', 'check_circle', 'notifications_active', 'info',
  'visibility', 'visibility_off', 'keyboard_arrow_down', 'keyboard_arrow_up', 'close',
  // shared view elements
  'upload', 'download', 'stop_circle', 'inbox',
  // shell: navigation, top bar, side panel
  'inventory_2', 'sell', 'receipt_long', 'description', 'checklist', 'account_balance_wallet',
  'dashboard', 'timeline', 'menu', 'menu_open', 'monitor_heart', 'settings', 'dark_mode',
  'light_mode', 'brightness_auto', 'timer', 'schedule',
  // setup checklist, dashboard, event log, update flow
  'rocket_launch', 'radio_button_unchecked', 'edit', 'storefront', 'store', 'priority_high',
  'lock_clock', 'lock_open', 'key', 'rule', 'cloud_sync', 'dataset', 'storage', 'hub', 'refresh',
  'cloud_download', 'cleaning_services', 'desktop_windows', 'arrow_forward', 'arrow_downward',
  'arrow_upward', 'system_update', 'domain', 'apartment', 'business',
  // screens
  'search', 'help', 'help_outline', 'more_vert', 'done_all', 'block', 'delete', 'history',
  'open_in_new', 'gavel', 'image_not_supported', 'picture_as_pdf', 'table_chart', 'table_view',
  'visibility_off', 'account_balance', 'cloud_off', 'sync', 'thumb_up', 'thumb_down', 'style',
  'rate_review', 'article', 'inventory', 'content_copy', 'restore', 'replay', 'link',
  'add', 'tune', 'list', 'payments', 'account_tree', 'task', 'task_alt', 'hourglass_empty', 'hourglass_top',
  'calendar_today', 'calendar_month', 'date_range', 'receipt', 'expand_less', 'expand_more',
  'chevron_left', 'chevron_right', 'first_page', 'last_page', 'navigate_before', 'navigate_next',
  'work', 'folder_open', 'save', 'save_alt', 'file_download', 'upload_file', 'filter_list',
  'toggle_on', 'toggle_off', 'verified', 'verified_user', 'shield', 'badge', 'sensors', 'send',
  'unfold_more', 'error_outline', 'fact_check', 'list_alt', 'pending', 'percent', 'price_check',
  // SPED module screens: header, heartbeat, block icons, block filter, records
  'playlist_add_check', 'cloud_done', 'report_problem', 'flag', 'room_service', 'request_quote',
  'local_shipping', 'calculate', 'precision_manufacturing', 'warehouse', 'factory', 'filter_alt',
  'filter_alt_off', 'table_rows',
  // fiscal documents
  'key_off', 'highlight_off', 'assignment_returned', 'assignment_late', 'assignment_turned_in',
  'confirmation_number', 'card_giftcard', 'legend_toggle',
  // product list, table and tax panel
  'layers', 'check_box', 'check_box_outline_blank', 'unfold_less', 'draw',
  // product detail
  'qr_code_scanner', 'history_toggle_off',
  'remove_circle',
];

const unique = [...new Set(names)].sort();
rmSync(target, { recursive: true, force: true });
const files = [];
const missing = [];
for (const style of styles) {
  mkdirSync(join(target, style), { recursive: true });
  for (const name of unique) {
    const from = join(source, style, `${name}.svg`);
    if (!existsSync(from)) {
      missing.push(`${style}/${name}`);
      continue;
    }
    copyFileSync(from, join(target, style, `${name}.svg`));
    files.push(`icons/${style}/${name}.svg`);
  }
}
copyFileSync(join(source, 'LICENSE'), join(target, 'LICENSE'));
const version = JSON.parse(readFileSync(join(source, 'package.json'), 'utf8')).version;
writeFileSync(join(target, 'README.md'),
  `Material icons (filled, outlined and round) from @material-design-icons/svg ${version},\n` +
  'under the Apache License 2.0 (LICENSE in this folder). Only the icons the console draws are\n' +
  'kept; tools/icons/copy.mjs lists them and writes this folder and ../icons.qrc.\n');

const qrc = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '  <qresource prefix="/">',
  ...files.map((f) => `    <file>${f}</file>`), '  </qresource>', '</RCC>', ''].join('\n');
writeFileSync(join(root, 'resources', 'icons.qrc'), qrc);
console.log(`${files.length} icons copied`);
if (missing.length) console.log(`missing: ${missing.join(', ')}`);
