import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { ClusterForm } from './cluster-form';

/** The SSL part of the cluster form: trust and key stores with their passwords. */
@Component({
  selector: 'app-cluster-ssl-fields',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule],
  template: `
    <fieldset class="rounded border bg-surface-2 p-4" [formGroup]="form()">
      <legend class="float-left mb-3 text-[13px] font-semibold">
        SSL / TLS <span class="font-normal text-faint">— optional, for custom trust</span>
      </legend>
      <div class="clear-left grid gap-3 sm:grid-cols-2">
        <div>
          <label class="field-label" for="cf-truststore">Truststore location</label>
          <input
            id="cf-truststore"
            class="input mono"
            autocomplete="off"
            spellcheck="false"
            formControlName="sslTruststoreLocation"
          />
        </div>
        <div>
          <label class="field-label" for="cf-truststore-password">Truststore password</label>
          <input
            id="cf-truststore-password"
            class="input mono"
            type="password"
            autocomplete="new-password"
            [placeholder]="secretPlaceholder()"
            formControlName="sslTruststorePassword"
          />
        </div>
        <div>
          <label class="field-label" for="cf-keystore">Keystore location</label>
          <input
            id="cf-keystore"
            class="input mono"
            autocomplete="off"
            spellcheck="false"
            formControlName="sslKeystoreLocation"
          />
        </div>
        <div>
          <label class="field-label" for="cf-keystore-password">Keystore password</label>
          <input
            id="cf-keystore-password"
            class="input mono"
            type="password"
            autocomplete="new-password"
            [placeholder]="secretPlaceholder()"
            formControlName="sslKeystorePassword"
          />
        </div>
        <div>
          <label class="field-label" for="cf-key-password">Key password</label>
          <input
            id="cf-key-password"
            class="input mono"
            type="password"
            autocomplete="new-password"
            [placeholder]="secretPlaceholder()"
            formControlName="sslKeyPassword"
          />
        </div>
      </div>
    </fieldset>
  `,
})
export class ClusterSslFieldsComponent {
  readonly form = input.required<ClusterForm>();
  readonly secretPlaceholder = input('');
}
